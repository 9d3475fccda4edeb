// The language subset: a table of small scripts with their values, errors as the listener reports
// them with their lines, and the limits that stop runaway scripts.

// Project
#include "maxscript_interpreter.h"
#include "maxscript_fake_host.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the tables for values, errors and limits. The first two fields are the row's label in
// failure messages and the source to run.
struct Case {
  const char* name;
  const char* script;
  const char* expected;  // the printed value, or the report for failures
};

// Every run starts from a fresh scene of one object and one shape.
class Interpreter : public ::testing::Test {
 protected:
  // The interpreter ends with this call, so globals do not pass from one row to the next. The
  // scene stays in the member, because callers read its log afterwards and a result can refer to
  // its nodes: the row for node properties prints a base object after run() has returned. The next
  // call replaces the scene.
  mxs::RunResult run(const std::string& script, mxs::Limits limits = mxs::Limits()) {
    scene = std::make_unique<mxstest::FakeScene>();
    scene->addGeometry("Box001");
    scene->addShape("Line002");
    mxs::Interpreter interpreter(*scene, limits);
    return interpreter.run(script);
  }

  std::unique_ptr<mxstest::FakeScene> scene;
};

// Several rows tell two readings apart. 2 ^ 3 ^ 2 is 2 ^ 9 = 512, where grouping from the left
// would give 64. sq 4 + sq 2 is 16 + 4 = 20, because a call binds tighter than +. The compound
// assignments go 5, 7, 21, 20, 5. An assignment in a block makes a local when the name is new, so
// (r = 5); r is undefined, but changes a global that exists, so s becomes 6. Indexes start at 1,
// and reading past the end gives undefined.
const Case kValues[] = {
    {"integer arithmetic and precedence", "1 + 2 * 3 - 4", "3"},
    {"integer division truncates", "7 / 2", "3"},
    {"float division", "7 / 2.0", "3.5"},
    {"floats print with a decimal", "1.5 * 2", "3.0"},
    {"power is right associative", "2 ^ 3 ^ 2", "512"},
    {"parentheses", "(1 + 2) * -3", "-9"},
    {"hex integer", "0x1F + 1", "32"},
    {"exponent float", "1.5e2", "150.0"},
    {"string concatenation and escapes", R"("a\tb" + "\"c\\")", R"("a\tb\"c\\")"},
    {"verbatim string keeps backslashes", R"(@"C:\temp\new")", R"("C:\\temp\\new")"},
    {"string count and index", R"(s = "hair"; #(s.count, s[2], s[9]))", R"(#(4, "a", undefined))"},
    {"names compare without case", "#Hair_And_Fur == #hair_and_fur", "true"},
    {"strings compare with case", R"("a" == "A")", "false"},
    {"unset variable is undefined", "never_set == undefined", "true"},
    {"undefined differs from zero", "undefined != 0 and 0 != undefined", "true"},
    {"integers equal floats", "1 == 1.0", "true"},
    {"comparison operators", "#(1 < 2, 2 <= 2, 3 > 2, 3 >= 4, \"a\" < \"b\")", "#(true, true, true, false, true)"},
    {"and binds tighter than or", "false and false or true", "true"},
    {"not", "not (1 > 2)", "true"},
    {"and and or short-circuit", "(true or nothing.x) and not (false and nothing.x)", "true"},
    {"on and off", "on == true and off == false", "true"},
    {"colour literal", "color 204 204 204", "(color 204 204 204)"},
    {"colour components are floats", "(color 1 2 3).g", "2.0"},
    {"colour arithmetic", "(color 10 20 30) * 2", "(color 20 40 60)"},
    {"point literal and sum", "[1,2,3] + [0.5,0,-1]", "[1.5,2,2]"},
    {"point component", "[1,2,3].z", "3.0"},
    {"point3 constructor", "point3 1 2 3 == [1,2,3]", "true"},
    {"array literal", "#(1, \"a\", #b, undefined)", "#(1, \"a\", #b, undefined)"},
    {"array index and past the end", "a = #(5, 6, 7); #(a[2], a[4], a.count)", "#(6, undefined, 3)"},
    {"empty array", "#().count", "0"},
    {"index assignment grows the array", "a = #(1); a[3] = 9; a", "#(1, undefined, 9)"},
    {"for range collect with where", "for i = 1 to 5 where i != 3 collect i * i", "#(1, 4, 16, 25)"},
    {"for range with negative step", "for i = 10 to 1 by -3 collect i", "#(10, 7, 4, 1)"},
    {"for range with float step", "for x = 0 to 1 by 0.25 collect x", "#(0, 0.25, 0.5, 0.75, 1.0)"},
    {"for in collect", "for x in #(1, 2, 3) collect x + 1", "#(2, 3, 4)"},
    {"for do gives undefined", "for x in #(1) do x", "undefined"},
    {"for over a host collection", "for g in Geometry collect g.name", "#(\"Box001\")"},
    {"collection count and index", "#(Shapes.count, Shapes[1].name, Shapes[2])", "#(1, \"Line002\", undefined)"},
    {"exit with a value", "for i = 1 to 10 do (if i == 4 do exit with i * 10)", "40"},
    {"continue skips collected element", "for i = 1 to 4 collect (if i == 2 do continue; i)", "#(1, 3, 4)"},
    {"while loop", "i = 0; while i < 5 do i += 1; i", "5"},
    {"do while runs once", "i = 10; do i += 1 while i < 5; i", "11"},
    {"if then else", "if 1 > 2 then #a else #b", "#b"},
    {"else on the next line", "if false then\n  1\nelse\n  2", "2"},
    {"if do without else", "if false do 5", "undefined"},
    {"block value is its last expression", "(a = 2; a * 3)", "6"},
    {"empty block", "()", "undefined"},
    {"local stays in its block", "(local q = 5); q", "undefined"},
    {"first assignment in a block is local", "(r = 5); r", "undefined"},
    {"top level assignment is global", "s = 5\n(s = s + 1)\ns", "6"},
    {"global declared in a block", "(global t = 7); t", "7"},
    {"identifiers ignore case", "Foo = 3; foo + FOO", "6"},
    {"compound assignment", "u = 5; u += 2; u *= 3; u -= 1; u /= 4; u", "5"},
    {"function with positional arguments", "fn sq x = x * x\nsq 4 + sq 2", "20"},
    {"function keyword argument and default", "fn add a b:10 = a + b\n#(add 1, add 1 b:2)", "#(11, 3)"},
    {"recursive function", "fn fact n = if n <= 1 then 1 else n * fact (n - 1)\nfact 10", "3628800"},
    {"return leaves the function", "function f = (return 5; 6)\nf()", "5"},
    {"functions do not see the caller's locals", "fn g = z\n(local z = 1; g())", "undefined"},
    {"as conversions", R"(#("42" as integer + 1, 3.75 as integer, 5 as string, "x" as name, "2.5" as float))",
     R"(#(43, 3, "5", #x, 2.5))"},
    {"comments", "1 + /* two\nlines */ 2 -- three", "3"},
    {"line continuation", "v = 1 \\\n + 2\nv", "3"},
    {"keyword arguments after positional ones", "fn k a b c:0 d:0 = #(a, b, c, d)\nk 1 2 d:4", "#(1, 2, 0, 4)"},
    {"attribute definition value", "attributes foo ( parameters main ( p type:#float ) )", "<AttributeDef:foo>"},
    {"attribute definition without block", "(attributes bar ()).name", "#bar"},
    {"isProperty on plain values", "#(isProperty \"s\" #count, isProperty [1,2,3] #w, isProperty undefined #x)",
     "#(true, false, false)"},
    {"node properties", "for g in Geometry collect #(g.name, g.baseObject, g.modifiers.count)",
     "#(#(\"Box001\", Box, 0))"},
    {"custAttributes.add takes #unique", "custAttributes.add Shapes[1] (attributes u ()) #unique", "true"},
    {"missing modifier is undefined", "Geometry[1].modifiers[#Hair_and_Fur] == undefined", "true"},
};

// The comparison is on printed text, which makes the kind of a value part of the check: 7 / 2 must
// print 3, while 1.5 * 2 must print 3.0. In the loop with a float step the first element is still
// the integer 0 and prints without a decimal, whereas the last is 1.0. Colours and points drop the
// decimal of whole components, but a component read alone prints as a float, as in 2.0 for (color
// 1 2 3).g.
TEST_F(Interpreter, SmallScriptsGiveTheirValues) {
  for (const Case& row : kValues) {
    const mxs::RunResult result = run(row.script);
    // A row that does not run ends the test here, since it has no value to compare. A wrong value
    // below marks its row and lets the table go on.
    ASSERT_TRUE(result.ok) << row.name << "\n" << result.report;
    EXPECT_EQ(result.result.describe(), row.expected) << row.name;
  }
}

// A report is the message, then the line number with that line's text, stripped of its
// indentation; both lines end in a newline. An empty line leaves out the text and its colon, as in
// "In line: 2" for the incomplete expression. An unclosed comment is reported where it opens, an
// unclosed block where the script ends. In "if true 5" the 5 is read as part of the test, so the
// complaint comes at the end of the script. A wrong argument count is reported at the call, not at
// the definition.
const Case kErrors[] = {
    {"syntax error names token and line", "a = 1\nfor i in do 3",
     "-- Syntax error: at do, expected <factor>\n-- In line: 2: for i in do 3\n"},
    {"incomplete expression at the end", "x = (1 +\n",
     "-- Syntax error: at end of script, expected <factor>\n-- In line: 2\n"},
    {"unclosed block", "(\n  a = 1\n", "-- Syntax error: at end of script, expected )\n-- In line: 3\n"},
    {"two expressions on one line", "a = 1 2 = 3",
     "-- Syntax error: at =, expected <end of expression>\n-- In line: 1: a = 1 2 = 3\n"},
    {"unterminated string", "a = 1\nb = \"abc",
     "-- Syntax error: at end of script, expected \" to end the string\n-- In line: 2: b = \"abc\n"},
    {"unterminated comment", "/* open\n\n",
     "-- Syntax error: at end of script, expected */ to end the comment\n-- In line: 1: /* open\n"},
    {"unexpected character", "a = 1\nb = $Box001",
     "-- Syntax error: unexpected character: $\n-- In line: 2: b = $Box001\n"},
    {"if without then", "if true 5",
     "-- Syntax error: at end of script, expected then or do\n-- In line: 1: if true 5\n"},
    {"reserved word as variable", "do = 5", "-- Syntax error: at =, expected <factor>\n-- In line: 1: do = 5\n"},
    {"handler in a parameter block", "attributes a\n(\n parameters p\n (\n  on x set v do ()\n )\n)",
     "-- Syntax error: at on, expected <parameter definition>\n-- In line: 5: on x set v do ()\n"},
    {"second parameter block", "attributes a ( parameters p () parameters q () )",
     "-- Syntax error: at parameters, expected rollout or )\n-- In line: 1: attributes a ( parameters p () parameters "
     "q () )\n"},
    {"property of undefined", "a = 1\nb = c.name",
     "-- Unknown property: \"name\" in undefined\n-- In line: 2: b = c.name\n"},
    {"unknown property of a node", "for g in Geometry do\n(\n  g.foo\n)",
     "-- Unknown property: \"foo\" in $Box:Box001 @ [0,0,0]\n-- In line: 3: g.foo\n"},
    {"setting an unknown property", "\n\nGeometry[1].foo = 1",
     "-- Unknown property: \"foo\" in $Box:Box001 @ [0,0,0]\n-- In line: 3: Geometry[1].foo = 1\n"},
    {"setting a property of undefined", "undefined_thing.name = \"x\"",
     "-- Unknown property: \"name\" in undefined\n-- In line: 1: undefined_thing.name = \"x\"\n"},
    {"calling undefined", "q 5", "-- Type error: Call needs function or class, got: undefined\n-- In line: 1: q 5\n"},
    {"arithmetic on undefined", "x = undefined + 1",
     "-- No \"\"+\"\" function for undefined\n-- In line: 1: x = undefined + 1\n"},
    {"ordering undefined", "undefined < 1", "-- No \"\"<\"\" function for undefined\n-- In line: 1: undefined < 1\n"},
    {"divide by zero", "(\n  1 / 0\n)", "-- Runtime error: divide by zero\n-- In line: 2: 1 / 0\n"},
    {"integer overflow", "9223372036854775807 + 1",
     "-- Runtime error: integer overflow in 9223372036854775807 + 1\n-- In line: 1: 9223372036854775807 + 1\n"},
    {"if test of a number", "if 5 then 1",
     "-- Type error: if test does not evaluate to true or false, got: 5\n-- In line: 1: if 5 then 1\n"},
    {"where test of undefined", "for i in #(1) where undefined do i",
     "-- Type error: where test does not evaluate to true or false, got: undefined\n-- In line: 1: for i in #(1) where "
     "undefined do i\n"},
    {"argument count", "fn f a b = a\nf 1", "-- Argument count error: f wanted 2, got 1\n-- In line: 2: f 1\n"},
    {"loop over a number", "for i in 5 do i",
     "-- Unable to convert: 5 to type: Collection\n-- In line: 1: for i in 5 do i\n"},
    {"exit outside a loop", "a = 1\nexit", "-- Runtime error: exit outside a loop\n-- In line: 2: exit\n"},
    {"deleted node", "for s in Shapes do\n(\n  delete s\n  s.name\n)",
     "-- Runtime error: Attempt to access deleted scene object\n-- In line: 4: s.name\n"},
    {"delete of undefined", "delete nothing",
     "-- No \"\"delete\"\" function for undefined\n-- In line: 1: delete nothing\n"},
    {"host refuses a value",
     "custAttributes.add Shapes[1] (attributes a (parameters p (n type:#float)))\nShapes[1].n = \"x\"",
     "-- Unable to convert: \"x\" to type: Float\n-- In line: 2: Shapes[1].n = \"x\"\n"},
    {"custAttributes.add without a definition", "custAttributes.add Shapes[1] 5",
     "-- Runtime error: custAttributes.add needs an attributes definition, got: 5\n-- In line: 1: custAttributes.add "
     "Shapes[1] 5\n"},
    {"default of the wrong type", "attributes a\n(\n parameters p\n (\n  r type:#float default:\"one\"\n )\n)",
     "-- Unable to convert: \"one\" to type: Float\n-- In line: 5: r type:#float default:\"one\"\n"},
    {"unknown parameter type", "attributes a (parameters p (r type:#matrix3))",
     "-- Runtime error: unknown parameter type #matrix3 for r\n-- In line: 1: attributes a (parameters p (r "
     "type:#matrix3))\n"},
    {"duplicate parameter", "attributes a (parameters p (r type:#float; R type:#float))",
     "-- Runtime error: duplicate parameter R in attributes a\n-- In line: 1: attributes a (parameters p (r "
     "type:#float; R type:#float))\n"},
    {"assigning a system global", "(Geometry = 1)",
     "-- Runtime error: cannot assign to the system global Geometry\n-- In line: 1: (Geometry = 1)\n"},
};

// The whole report is compared, so a change to the wording, the quoted line or the final newline
// shows up here. Both checks are non-fatal, which lets one run list all rows that differ.
TEST_F(Interpreter, ErrorsStopTheScriptAndReportTheirLine) {
  for (const Case& row : kErrors) {
    const mxs::RunResult result = run(row.script);
    EXPECT_FALSE(result.ok) << row.name;
    EXPECT_EQ(result.report, row.expected) << row.name;
  }
}

// Three statements with the failure in the middle: the log must hold the first deletion and not
// the second. What ran before the error is not rolled back.
TEST_F(Interpreter, AnErrorStopsTheRestOfTheScript) {
  const mxs::RunResult result = run("delete Shapes[1]\nundefined.x\ndelete Geometry[1]");
  EXPECT_FALSE(result.ok);
  // The number is also a field of the result, counted from 1 like the one in the report text.
  EXPECT_EQ(result.line, 2);
  EXPECT_EQ(scene->log(), (std::vector<std::string>{"delete Line002"}));
}

// Uses an interpreter of its own, because the fixture's run() builds a new one for each call and
// would lose the globals.
TEST_F(Interpreter, GlobalsLiveFromOneRunToTheNext) {
  mxstest::FakeScene empty;
  mxs::Interpreter interpreter(empty);
  // The assignment at top level makes counter a global, and that is what the += inside bump
  // changes. A local there would be gone when the function returns.
  ASSERT_TRUE(interpreter.run("counter = 1\nfn bump = counter += 1").ok);
  ASSERT_TRUE(interpreter.run("bump(); bump()").ok);
  // Two calls take 1 to 3. The lookup from C++ ignores case just as the scripts do.
  EXPECT_EQ(interpreter.global("COUNTER").describe(), "3");
  // A failed run keeps what it assigned before the error, as the host does.
  EXPECT_FALSE(interpreter.run("counter = 10\nundefined.x").ok);
  // Reads 10 and not 3, and also shows that the interpreter takes further scripts after a failed
  // run.
  EXPECT_EQ(interpreter.run("counter").result.describe(), "10");
}

const Case kLimits[] = {
    {"endless while loop", "while true do ()",
     "-- Runtime error: more than 1000 loop iterations\n-- In line: 1: while true do ()\n"},
    {"for loop with zero step", "\nfor i = 1 to 2 by 0 do ()",
     "-- Runtime error: more than 1000 loop iterations\n-- In line: 2: for i = 1 to 2 by 0 do ()\n"},
    {"endless recursion", "fn f n = f (n + 1)\nf 0",
     "-- Runtime error: call nesting deeper than 64 levels (stack overflow)\n-- In line: 1: fn f n = f (n + 1)\n"},
    {"string doubling", "s = \"abcd\"\nfor i = 1 to 100 do s = s + s",
     "-- Runtime error: string longer than 4096 bytes\n-- In line: 2: for i = 1 to 100 do s = s + s\n"},
    {"nested arrays", "a = #()\nfor i = 1 to 100 do a = #(a)",
     "-- Runtime error: arrays nested deeper than 64 levels\n-- In line: 2: for i = 1 to 100 do a = #(a)\n"},
    {"collected array too long", "for i = 1 to 900 collect i",
     "-- Runtime error: array longer than 512 elements\n-- In line: 1: for i = 1 to 900 collect i\n"},
    {"evaluation steps", "for i = 1 to 600 do (i + i + i + i + i + i + i + i + i + i)",
     "-- Runtime error: script ran longer than 10000 evaluation steps\n-- In line: 1: for i = 1 to 600 do (i + i + i + "
     "i + i + i + i + i + i + i)\n"},
};

mxs::Limits smallLimits() {
  mxs::Limits limits;
  // Lies between the two sources built in the test below: the one with a literal of 5000
  // characters must get past this limit, the one of 9000 blanks must not.
  limits.maxSourceBytes = 8192;
  limits.maxStringLength = 4096;
  // Has to stay well below the iteration limit, or the row that collects too many elements would
  // fail on its loop instead.
  limits.maxArrayLength = 512;
  limits.maxLoopIterations = 1000;
  // High enough for 1000 rounds of an empty loop, so that the endless loops are stopped by the
  // iteration count and not by this.
  limits.maxSteps = 10000;
  limits.maxDepth = 64;
  return limits;
}

TEST_F(Interpreter, ExceedingALimitIsARuntimeError) {
  for (const Case& row : kLimits) {
    const mxs::RunResult result = run(row.script, smallLimits());
    EXPECT_FALSE(result.ok) << row.name;
    EXPECT_EQ(result.report, row.expected) << row.name;
  }
  const mxs::RunResult literal = run("s = 1\n\"" + std::string(5000, 'x') + "\"", smallLimits());
  // rfind with position 0 matches at the start of the text or not at all, which makes this a test
  // of the prefix. How much of the long line the report quotes is left open.
  EXPECT_EQ(literal.report.rfind("-- Runtime error: string longer than 4096 bytes\n-- In line: 2: \"xxx", 0), 0u)
      << literal.report;
  // Blanks hold nothing to parse, which leaves the size as the one reason to refuse the script.
  const mxs::RunResult source = run(std::string(9000, ' '), smallLimits());
  EXPECT_EQ(source.report, "-- Runtime error: script of 9000 bytes is longer than the limit of 8192\n-- In line: 1\n");
}

// These runs pass no limits and so use the defaults of mxs::Limits. Only a part of each report is
// searched for, so the remaining wording can change without breaking the test.
TEST_F(Interpreter, DefaultLimitsEndEndlessScripts) {
  EXPECT_NE(run("while true do ()").report.find("more than 1000000 loop iterations"), std::string::npos);
  // The number of call levels is not part of the search, unlike the million iterations above.
  EXPECT_NE(run("fn f n = f (n + 1)\nf 0").report.find("stack overflow"), std::string::npos);
  // Nesting too deep for the parser is refused before anything runs.
  const std::string parentheses = std::string(5000, '(') + "1" + std::string(5000, ')');
  // 5000 brackets on either side make a script of 10001 bytes, which must be turned away for its
  // nesting and not for its size.
  EXPECT_NE(run(parentheses).report.find("nested deeper than 384 levels"), std::string::npos);
  // A sum without a single bracket meets the same limit. Additions group from the left, so 1+1+1
  // is (1+1)+1 and each further +1 puts the expression one level deeper.
  std::string chain = "1";
  for (int i = 0; i < 20000; ++i) chain += "+1";
  // The chain has 40001 bytes, which the default source limit must let through for this message to
  // appear.
  EXPECT_NE(run(chain).report.find("nested deeper than 384 levels"), std::string::npos);
}

}  // namespace
