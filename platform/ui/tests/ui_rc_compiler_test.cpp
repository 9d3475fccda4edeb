// The resource compiler refuses faulty scripts with the file, the line and what was expected.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the real compiler as a separate process on scripts written to a temporary folder of its
// own, then checks the exit status, the error output and the generated files.
class ResourceCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/qel_rc_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = folder_ + "/" + name;
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // compiler starts. Writing a name again replaces the old contents, and binary mode keeps the
    // bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    // A file that does not exist reads as an empty string, so a missing output shows up as a
    // failed search in the test.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Runs the compiler on the script; its exit status, with what it printed in errors.
  int Compile(const std::string& script, std::string& errors) const {
    // Each path is quoted as one shell word. Only the error stream is redirected, and the
    // redirection empties errors.txt on every run, so no message survives from an earlier one.
    const std::string command = std::string("'") + QEL_RC_COMPILER + "' '" + script + "' '" + folder_ +
                                "/out.cpp' --depfile '" + folder_ + "/out.d' 2> '" + folder_ + "/errors.txt'";
    const int status = std::system(command.c_str());
    errors = Read(folder_ + "/errors.txt");
    // A refusal is exactly status 1. A shell that cannot find the compiler exits with 127, and an
    // abnormal end gives -1 here, so neither can pass for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string folder_;
};

TEST_F(ResourceCompiler, RefusesAFaultyScriptWithFileLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"string table not closed", "STRINGTABLE\nBEGIN\n  1 \"a\"\n", 3,
       "expected a string id or END, found the end of the script"},
      {"unterminated text", "STRINGTABLE\nBEGIN\n  1 \"a\n END\n", 3, "expected the closing quote of the text"},
      {"text without quotes", "STRINGTABLE\nBEGIN\n  1 abc\nEND\n", 3, "expected the text of string 1 in quotes"},
      {"unknown escape", "STRINGTABLE\nBEGIN\n  1 \"a\\qb\"\nEND\n", 3, "expected a known escape, found \\q"},
      {"same string twice", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4,
       "expected a new string id, found 1 again (first at line 3)"},
      {"unknown style name", "1 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n", 2,
       "expected a number, found the unknown name 'WS_BOGUS'"},
      {"control without its comma", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\" 5, 0, 0, 1, 1\nEND\n", 3,
       "expected ',' before the control's id, found '5'"},
      {"unknown control", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER \"a\", 5, 0, 0, 1, 1\nEND\n", 3,
       "expected a control (CONTROL, LTEXT"},
      {"resource type not known", "\n1 ICON \"x.ico\"\n", 2, "expected DIALOG or DIALOGEX"},
      {"dialog without a size", "1 DIALOGEX 0, 0, 10\nBEGIN\nEND\n", 2, "expected ',' before the dialog's height"},
      {"coordinate out of range", "1 DIALOG 0, 0, 70000, 10\nBEGIN\nEND\n", 1,
       "expected the dialog's width within -32768..32767"},
      {"missing include", "// ids\n#include \"nothere.h\"\n", 2, "cannot open the include file nothere.h"},
      {"conditional never closed", "#ifdef RC_INVOKED\nLANGUAGE 9, 1\n", 1, "expected #endif for this conditional"},
      {"comment never closed", "LANGUAGE 9, 1\n/* open\n\n", 2, "expected the end of the comment"},
      {"bad code page", "#pragma code_page(437)\n", 1, "expected code page 65001 or 1252, found 437"},
      {"character that is no token", "LANGUAGE 9, 1\n@\n", 2, "expected a token, found the character '@'"},
      {"invalid UTF-8", "STRINGTABLE\nBEGIN\n  1 \"\xff\"\nEND\n", 3, "expected UTF-8 text"},
  };
  for (const Case& c : cases) {
    // The cases share one file name, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.name);
    const std::string script = Write("script.rc", c.script);
    std::string errors;
    EXPECT_EQ(Compile(script, errors), 1);
    const std::string where = script + ":" + std::to_string(c.line) + ": error: ";
    // rfind with position 0 matches only at the very start, so the location must be the first
    // thing printed.
    EXPECT_EQ(errors.rfind(where, 0), 0u) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

TEST_F(ResourceCompiler, AFaultInAnIncludedHeaderNamesTheHeader) {
  Write("ids.h", "#define IDS_A 1\n#define IDS_B (IDS_A +)\n");
  const std::string script = Write("script.rc", "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n  IDS_B \"b\"\nEND\n");
  std::string errors;
  EXPECT_EQ(Compile(script, errors), 1);
  EXPECT_EQ(errors.rfind(script + ":4: error: expected a number, found ')'", 0), 0u)
      << "a macro's fault shows where it is used: " << errors;

  const std::string header = Write("stop.h", "#define X 1\n#error no resources here\n");
  const std::string other = Write("other.rc", "#include \"stop.h\"\n");
  EXPECT_EQ(Compile(other, errors), 1);
  EXPECT_EQ(errors.rfind(header + ":2: error: #error no resources here", 0), 0u) << errors;
}

TEST_F(ResourceCompiler, AScriptThatCannotBeReadIsRefusedWithItsName) {
  // A folder opens but cannot be read.
  std::string errors;
  EXPECT_EQ(Compile(folder_, errors), 1);
  // No line was read, so the location is the path alone, without a number.
  EXPECT_EQ(errors.rfind(folder_ + ": error: ", 0), 0u) << errors;
}

TEST_F(ResourceCompiler, AGoodScriptCompilesAndListsWhatItRead) {
  // The #error sits in a branch for APSTUDIO_INVOKED, so compiling at all shows that the compiler
  // leaves that name undefined and skips the branch.
  const std::string header =
      Write("ids.h", "#pragma once\n#define IDS_A 7\n#ifdef APSTUDIO_INVOKED\n#error no\n#endif\n");
  // Covers a header included twice, a system header that is not in the folder, a condition with
  // defined and !, and a string table in braces with a comma after the id.
  const std::string script = Write("good.rc",
                                   "#include \"ids.h\"\n#include \"ids.h\"\n#include <windows.h>\n"
                                   "#if defined(RC_INVOKED) && !defined(APSTUDIO_INVOKED)\n"
                                   "STRINGTABLE { IDS_A, \"seven\" }\n#else\n#error wrong branch\n#endif\n");
  std::string errors;
  ASSERT_EQ(Compile(script, errors), 0) << errors;
  const std::string tables = Read(folder_ + "/out.cpp");
  // 7 is the value of IDS_A, 0 the language when the script sets none, and 5 the length of
  // "seven".
  EXPECT_NE(tables.find("{7, 0, L\"seven\", 5}"), std::string::npos) << tables;
  const std::string depfile = Read(folder_ + "/out.d");
  // The script and the header it includes must both be listed, so that a build can rerun the
  // compiler when either changes.
  EXPECT_NE(depfile.find(script), std::string::npos);
  EXPECT_NE(depfile.find(header), std::string::npos);
}

}  // namespace
