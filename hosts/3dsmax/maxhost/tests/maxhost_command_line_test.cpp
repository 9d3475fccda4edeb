// The host program's command line: steps in the order given, and refusals that name the argument.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using maxhost::CommandLine;

// Checks the command-line parser on literal argument lists, without loading a plug-in or a scene.
// The accepting tests look into the parsed result and its list of step variants; the refusing test
// compares whole error messages. Parse only forwards to the parser, and `error` is streamed into
// the assertions so that an unexpected refusal explains itself.
std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error) {
  return maxhost::ParseCommandLine(arguments, error);
}

// Mixes the kinds of step and repeats some of them, so a parser that grouped steps by kind would
// fail. Order matters because a step acts on what earlier ones left: here the link names Crate,
// which exists only after the rename.
TEST(MaxhostCommandLine, StepsKeepTheirOrder) {
  std::string error;
  const auto line = Parse({"--plugin",
                           "p.dle",
                           "--scene",
                           "s.json",
                           "--save-as",
                           "out.nyv",
                           "--action",
                           "Export",
                           "--move",
                           "Box001=1,2.5,-3",
                           "--dialog",
                           "check:1025=off",
                           "--dialog",
                           "trackbar:1029=100",
                           "--dialog",
                           "ok",
                           "--action",
                           "1037",
                           "--save-cancel",
                           "--action",
                           "Export Animation",
                           "--message-box",
                           "ok",
                           "--rename",
                           "Box001=Crate",
                           "--link",
                           "Crate=",
                           "--cancel-after",
                           "3"},
                          error);
  // An ASSERT, not an EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->plugin, "p.dle");
  EXPECT_EQ(*line->scene, "s.json");
  // Fifteen options give 13 steps: --plugin and --scene fill fields of their own. The size is
  // asserted before the indexing below relies on it.
  ASSERT_EQ(line->steps.size(), 13u);
  // std::get throws when the variant holds another type, so each of these lines also checks the
  // kind of step at that position.
  EXPECT_EQ(*std::get<maxhost::SaveAnswerStep>(line->steps[0]).path, "out.nyv");
  EXPECT_EQ(std::get<maxhost::ActionStep>(line->steps[1]).name, "Export");
  const auto& move = std::get<maxhost::EditStep>(line->steps[2]);
  EXPECT_EQ(move.node, "Box001");
  // 2.5 has an exact float representation, so plain equality is enough.
  EXPECT_EQ(move.values[1], 2.5f);
  const auto& check = std::get<maxhost::DialogStep>(line->steps[3]);
  EXPECT_EQ(check.control, 1025);
  // "off" is stored as 0, in the same field that carries the track bar position in the next step.
  EXPECT_EQ(check.value, 0);
  EXPECT_EQ(std::get<maxhost::DialogStep>(line->steps[4]).value, 100);
  EXPECT_EQ(std::get<maxhost::DialogStep>(line->steps[5]).kind, maxhost::DialogStep::Kind::ok);
  // An action given as a number is kept as an id, while the ones given as words are checked by
  // name.
  EXPECT_EQ(*std::get<maxhost::ActionStep>(line->steps[6]).id, 1037);
  // --save-cancel gives the same kind of step as --save-as, only without a path.
  EXPECT_FALSE(std::get<maxhost::SaveAnswerStep>(line->steps[7]).path);
  EXPECT_EQ(std::get<maxhost::ActionStep>(line->steps[8]).name, "Export Animation");
  // "ok" becomes 1, the result code that Windows uses for the OK button.
  EXPECT_EQ(std::get<maxhost::MessageBoxAnswerStep>(line->steps[9]).result, 1);
  EXPECT_EQ(std::get<maxhost::EditStep>(line->steps[10]).text, "Crate");
  // Nothing after "=" is accepted for a link and kept as an empty text, which ApplyEdit takes as
  // no parent.
  EXPECT_EQ(std::get<maxhost::EditStep>(line->steps[11]).text, "");
  EXPECT_EQ(std::get<maxhost::CancelAfterStep>(line->steps[12]).updates, 3);
}

// Puts --list-nodes directly before another option, between others and at the very end. If it took
// a value, the first one would swallow --plugin and the last one would be refused for lacking a
// value.
TEST(MaxhostCommandLine, ListNodesTakesNoValueAnywhere) {
  std::string error;
  const auto line =
      Parse({"--list-nodes", "--plugin", "p.dle", "--list-nodes", "--action", "Export", "--list-nodes"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->plugin, "p.dle");
  // Three listings and one action; --plugin adds no step.
  ASSERT_EQ(line->steps.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<maxhost::ListNodesStep>(line->steps[0]));
  EXPECT_TRUE(std::holds_alternative<maxhost::ListNodesStep>(line->steps[1]));
  EXPECT_EQ(std::get<maxhost::ActionStep>(line->steps[2]).name, "Export");
  EXPECT_TRUE(std::holds_alternative<maxhost::ListNodesStep>(line->steps[3]));
  EXPECT_NE(maxhost::UsageText("maxhost2023").find("--list-nodes"), std::string::npos);
}

TEST(MaxhostCommandLine, RefusesBadArgumentsNamingThem) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  };
  // Each row but the first names a plug-in, so the missing plug-in cannot be the error reported
  // instead. The rows hold one mistake each, such as 300 for a colour part that ends at 255.
  const std::vector<Case> cases = {
      {"no plug-in", {"--action", "Export"}, "no plug-in given (--plugin FILE; see --help)"},
      {"unknown option", {"--plugin", "p", "--frobnicate", "1"}, "unknown option --frobnicate (see --help)"},
      {"missing value", {"--plugin", "p", "--action"}, "option --action needs a value (see --help)"},
      {"bare word", {"--plugin", "p", "Export"}, "unexpected argument 'Export' (options start with --; see --help)"},
      {"dialog step",
       {"--plugin", "p", "--dialog", "check:1025=maybe"},
       "option --dialog: 'check:1025=maybe' is not a dialog step (check:ID=on|off, trackbar:ID=POS, ok, cancel)"},
      {"move without node", {"--plugin", "p", "--move", "=1,2,3"}, "option --move: '=1,2,3' is not NODE=X,Y,Z"},
      {"move two values", {"--plugin", "p", "--move", "Box=1,2"}, "option --move: 'Box=1,2' is not NODE=X,Y,Z"},
      {"wire colour",
       {"--plugin", "p", "--wire-color", "Box=1,2,300"},
       "option --wire-color: 'Box=1,2,300' is not NODE=R,G,B of 0 to 255"},
      {"answer",
       {"--plugin", "p", "--message-box", "maybe"},
       "option --message-box: 'maybe' is not a message box answer (ok, cancel, abort, retry, ignore, yes, no)"},
      {"time", {"--plugin", "p", "--time", "1.5"}, "option --time: '1.5' is not a time in ticks"},
  };
  for (const Case& row : cases) {
    // Fresh for each row, so a message left by the row before cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(Parse(row.arguments, error)) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
  }
}

// The same list without --help would be refused for lacking a plug-in, as the first refusal row
// shows for an action.
TEST(MaxhostCommandLine, HelpNeedsNoPlugin) {
  std::string error;
  const auto line = Parse({"--help"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_TRUE(line->help);
  // The usage text must carry the program name passed in, since main builds that name from the
  // host year.
  EXPECT_NE(maxhost::UsageText("maxhost2023").find("Usage: maxhost2023 --plugin FILE"), std::string::npos);
}

}  // namespace
