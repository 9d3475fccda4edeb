// Randomized scripts, with a fixed seed so that every run tries the same inputs; the fuzz target
// explores further where clang's fuzzer is at hand.

// Project
#include "byte_mutator.h"
#include "maxscript_fuzz_checks.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <string>
#include <vector>

namespace {

// Pieces that steer mutations into the language's corners: loops without end, deep nesting,
// unterminated strings and comments, keywords in odd places.
const std::vector<std::string> kTokens = {"(",
                                          ")",
                                          "#(",
                                          "[",
                                          "]",
                                          ",",
                                          ".",
                                          ":",
                                          ";",
                                          "=",
                                          "==",
                                          "!=",
                                          "+",
                                          "-",
                                          "*",
                                          "/",
                                          "^",
                                          "\"",
                                          "\\",
                                          "@\"",
                                          "--",
                                          "/*",
                                          "*/",
                                          "\n",
                                          "\\\n",
                                          "#name",
                                          "1",
                                          "0",
                                          "-1",
                                          "1.5e308",
                                          "0x7fffffffffffffff",
                                          "undefined",
                                          "true",
                                          "on",
                                          "if",
                                          "then",
                                          "else",
                                          "do",
                                          "for i = 1 to 1000000000 do",
                                          "for x in Geometry",
                                          "for s in Shapes",
                                          "where",
                                          "collect",
                                          "while true do",
                                          "exit",
                                          "continue",
                                          "return",
                                          "local",
                                          "global",
                                          "fn f n = f (n + 1)\nf 0\n",
                                          "fn g = g()\n",
                                          "attributes",
                                          "parameters",
                                          "rollout",
                                          "type:#float",
                                          "default:",
                                          "instance:",
                                          "delete",
                                          "isProperty",
                                          "custAttributes.add",
                                          ".baseObject",
                                          ".modifiers",
                                          "[#Hair_and_Fur]",
                                          ".name",
                                          "s = s + s",
                                          "a = #(a)",
                                          std::string(1, '\0'),
                                          "\xff",
                                          "\xc3",
                                          "$",
                                          "'"};

// checkedRun() gives back an empty string when its checks hold and a description otherwise. An
// input may therefore fail to run as a script and still pass here; what counts is that the outcome
// meets the checks.
TEST(InterpreterRandom, MutatedScriptsRunOrReportOneErrorWithItsLine) {
  const std::vector<std::string> scripts = qeltest::ReadSeeds({QEL_MAXSCRIPT_CORPUS});
  // Fatal, because the loop takes an index modulo scripts.size(), which would divide by zero
  // without seeds.
  ASSERT_GE(scripts.size(), 2u);
  // The unchanged seeds go first, so that a failure further down can be put down to a mutation.
  for (const std::string& script : scripts) ASSERT_EQ(mxstest::checkedRun(script), "") << script;

  // A change to the seed or to kTokens gives other inputs, and with them another share of scripts
  // that run to the end, which the last check measures.
  qeltest::ByteMutator mutator(kTokens, qeltest::ByteMutator::LongRun::kLeadingTokens, 20240611u);
  int ran = 0;
  // The last check divides this by 20: with 3000 inputs, at least 151 must run to the end.
  constexpr int kInputs = 3000;
  for (int i = 0; i < kInputs; ++i) {
    // Takes the seeds in turn, so they get an equal share of the mutations to within one. With two
    // seeds, even values of i use the first and odd values the second.
    const std::string input = mutator.Mutate(scripts[static_cast<std::size_t>(i) % scripts.size()]);
    // Declared inside the loop so that it starts as false for each input and cannot keep the
    // answer of the one before.
    bool succeeded = false;
    // Stops at the first input that breaks a check and shows its index and text. The text goes
    // through Printable() because kTokens can bring in a zero byte, or bytes such as 0xff that are
    // not valid UTF-8.
    ASSERT_EQ(mxstest::checkedRun(input, &succeeded), "") << "input " << i << ":\n" << qeltest::Printable(input, true);
    // Counts inputs that ran to the end. One that was refused with a proper report has passed the
    // check above and adds nothing here.
    ran += succeeded ? 1 : 0;
  }
  // Enough mutations must still run to the end, or the checks above test only the parser.
  EXPECT_GT(ran, kInputs / 20);
}

}  // namespace
