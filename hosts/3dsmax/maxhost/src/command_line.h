// The host program's command line: the plug-in, the scene, and the steps that play the user, in
// the order given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace maxhost {

// Runs an action of the plug-in's table, by command id or by name.
struct ActionStep {
  std::optional<int> id;
  std::string name;
};
struct NotifyStep {
  int code = 0;
};
// The answer of the next save dialog: a path, or cancel (no path).
struct SaveAnswerStep {
  std::optional<std::string> path;
};
// One step of the next settings dialog.
struct DialogStep {
  enum class Kind { check, trackBar, ok, cancel } kind = Kind::ok;
  int control = 0;
  int value = 0;  // check: 1 on, 0 off; track bar: the position
};
struct MessageBoxAnswerStep {
  int result = 1;  // IDOK
  std::string word;
};
// Cancel of the progress bar after this many updates of the next action.
struct CancelAfterStep {
  int updates = 0;
};
struct TimeStep {
  std::int32_t ticks = 0;
};
// Prints the scene's nodes (depth first, with their object classes) at this point of the run.
struct ListNodesStep {};
struct EditStep {
  enum class Kind { move, rotate, scale, hide, unhide, rename, remove, wireColor, layer, link } kind = Kind::move;
  std::string node;
  std::array<float, 3> values{0.0f, 0.0f, 0.0f};
  std::string text;  // rename: the new name; layer: the layer; link: the new parent ("" the root)
};

using Step = std::variant<ActionStep, NotifyStep, SaveAnswerStep, DialogStep, MessageBoxAnswerStep, CancelAfterStep,
                          TimeStep, EditStep, ListNodesStep>;

struct CommandLine {
  bool help = false;
  std::string plugin;
  std::optional<std::string> scene;
  std::optional<std::string> configDir;
  std::vector<Step> steps;
};

// The arguments after the program name. Nothing, with `error` naming the argument and what was
// expected, for an unknown option, a missing or malformed value, or no --plugin (unless --help).
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

// The usage text for --help, with the program's name.
std::string UsageText(const std::string& program);

}  // namespace maxhost
