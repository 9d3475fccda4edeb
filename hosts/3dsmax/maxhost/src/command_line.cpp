// Parsing of the host program's command line.
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace maxhost {

namespace {

// Reads the whole of `text` as an integer within minimum and maximum, both included. `value` is
// written only on success, so callers keep their default after a refusal. Base 0 lets the prefix
// choose the base: "16" and "0x10" both give 16, while "010" is octal and gives 8.
bool ParseInteger(const std::string& text, long long minimum, long long maximum, long long& value) {
  if (text.empty()) return false;
  // strtoll reports overflow only through errno and leaves an older value in place on success, so
  // it is cleared first.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 0);
  // `end` must reach the end of the string: "12x" stops after two characters and is refused, as is
  // text without digits.
  if (errno != 0 || end != text.c_str() + text.size() || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

// Same contract as ParseInteger for a float: the full text must be a number, and `value` changes
// only on success.
bool ParseFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan", which isfinite turns away. The range is tested on the
  // double because converting a value too large for float is undefined.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(parsed) ||
      std::fabs(parsed) > std::numeric_limits<float>::max()) {
    return false;
  }
  value = static_cast<float>(parsed);
  return true;
}

// "NODE=x,y,z" or "NODE=text": the node before the first '=', the rest after it.
bool SplitAssignment(const std::string& text, std::string& node, std::string& rest) {
  // A later '=' belongs to the rest: "Box=a=b" gives node "Box" and rest "a=b". The rest may be
  // empty, and each caller decides whether that is allowed; an empty node name is refused here.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  node = text.substr(0, equals);
  rest = text.substr(equals + 1);
  return true;
}

// Reads exactly three comma-separated numbers. On failure `values` may already hold the leading
// ones, so the caller must drop the step.
bool ParseTriple(const std::string& text, std::array<float, 3>& values) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i == 2;
    // The first two parts must be followed by a comma and the third must not. "1,2" fails at i =
    // 1, where no comma is left; "1,2,3,4" fails at i = 2, where one still follows.
    if (last != (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    if (!ParseFloat(part, values[i])) return false;
    start = comma + 1;
  }
  return true;
}

// Turns the value of --dialog into one step: a bare "ok" or "cancel", or KIND:ID=VALUE. Nothing is
// returned for any other form, and the caller words the error.
std::optional<DialogStep> ParseDialogStep(const std::string& text) {
  DialogStep step;
  if (text == "ok") {
    step.kind = DialogStep::Kind::ok;
    return step;
  }
  if (text == "cancel") {
    step.kind = DialogStep::Kind::cancel;
    return step;
  }
  const std::size_t colon = text.find(':');
  const std::size_t equals = text.find('=');
  // With '=' known to come after ':', the length computed for the ID below cannot wrap around.
  if (colon == std::string::npos || equals == std::string::npos || equals < colon) return std::nullopt;
  const std::string kind = text.substr(0, colon);
  long long control = 0;
  // For "check:1001=on" the colon is at 5 and the equals sign at 10, so four characters from
  // position 6 give "1001". An empty ID, as in "check:=on", is refused by ParseInteger.
  if (!ParseInteger(text.substr(colon + 1, equals - colon - 1), 1, 65535, control)) return std::nullopt;
  step.control = static_cast<int>(control);
  const std::string value = text.substr(equals + 1);
  if (kind == "check") {
    step.kind = DialogStep::Kind::check;
    if (value == "on") {
      step.value = 1;
    } else if (value == "off") {
      step.value = 0;
    } else {
      return std::nullopt;
    }
    return step;
  }
  if (kind == "trackbar") {
    step.kind = DialogStep::Kind::trackBar;
    long long position = 0;
    // Positions are limited to the signed 16-bit range; unlike control IDs they may be zero or
    // negative.
    if (!ParseInteger(value, -32768, 32767, position)) return std::nullopt;
    step.value = static_cast<int>(position);
    return step;
  }
  return std::nullopt;
}

}  // namespace

// Walks the arguments once. Settings go into their own fields and everything else is appended to
// `steps`, which keeps the order of the command line. The first bad argument ends the parse with
// `error` set, and nothing parsed so far is returned.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  // The numbers are the Windows dialog results, IDOK (1) to IDNO (7), passed on unchanged as the
  // answer of the box.
  static const std::map<std::string, int> kAnswers = {{"ok", 1},     {"cancel", 2}, {"abort", 3}, {"retry", 4},
                                                      {"ignore", 5}, {"yes", 6},    {"no", 7}};
  // The edits are grouped by the form of their value, so options in one table share a parsing
  // branch. A new edit of the same form needs an entry here, a kind in EditStep and its handling
  // where edits are applied.
  static const std::map<std::string, EditStep::Kind> kTripleEdits = {{"--move", EditStep::Kind::move},
                                                                     {"--rotate", EditStep::Kind::rotate},
                                                                     {"--scale", EditStep::Kind::scale},
                                                                     {"--wire-color", EditStep::Kind::wireColor}};
  static const std::map<std::string, EditStep::Kind> kTextEdits = {
      {"--rename", EditStep::Kind::rename}, {"--layer", EditStep::Kind::layer}, {"--link", EditStep::Kind::link}};
  static const std::map<std::string, EditStep::Kind> kNodeEdits = {
      {"--hide", EditStep::Kind::hide}, {"--unhide", EditStep::Kind::unhide}, {"--delete", EditStep::Kind::remove}};

  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Help does not end the parse: the remaining arguments are still checked, and a bad one still
    // gives an error.
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (option.rfind("--", 0) != 0) {
      error = "unexpected argument '" + option + "' (options start with --; see --help)";
      return std::nullopt;
    }
    if (option == "--list-nodes") {
      line.steps.push_back(ListNodesStep{});
      continue;
    }
    // Options that take no value must be dealt with before the value is fetched. --save-cancel is
    // accepted here as the last argument and again below when more arguments follow.
    if (i + 1 >= arguments.size()) {
      if (option == "--save-cancel") {
        line.steps.push_back(SaveAnswerStep{});
        continue;
      }
      error = "option " + option + " needs a value (see --help)";
      return std::nullopt;
    }
    if (option == "--save-cancel") {
      line.steps.push_back(SaveAnswerStep{});
      continue;
    }
    // Takes the next argument as the value and moves the loop past it. Its first characters are
    // not examined, so a value may itself start with "--".
    const std::string& value = arguments[++i];
    // Sets the message and returns nullopt, so a branch can refuse its value with one return
    // statement.
    auto bad = [&](const std::string& expected) {
      error = "option " + option + ": '" + value + "' is not " + expected;
      return std::nullopt;
    };
    // These three are settings, not steps: their place among the steps has no effect, and a
    // repeated option replaces the earlier value.
    if (option == "--plugin") {
      line.plugin = value;
    } else if (option == "--scene") {
      line.scene = value;
    } else if (option == "--config-dir") {
      line.configDir = value;
    } else if (option == "--action") {
      ActionStep step;
      long long id = 0;
      // A number is tried first, so "40" is a command id and "Export" a name. A number outside the
      // range, such as "-5", is also kept as a name.
      if (ParseInteger(value, 0, 0x7FFFFFFF, id)) {
        step.id = static_cast<int>(id);
      } else if (value.empty()) {
        return bad("an action name or command id");
      } else {
        step.name = value;
      }
      line.steps.push_back(step);
    } else if (option == "--notify") {
      long long code = 0;
      if (!ParseInteger(value, 0, 0x7FFFFFFF, code)) return bad("a notification code");
      line.steps.push_back(NotifyStep{static_cast<int>(code)});
    } else if (option == "--save-as") {
      // An empty path is refused instead of being taken as a cancel, which is a SaveAnswerStep
      // without a path.
      if (value.empty()) return bad("a file path");
      line.steps.push_back(SaveAnswerStep{value});
    } else if (option == "--dialog") {
      const std::optional<DialogStep> step = ParseDialogStep(value);
      if (!step) return bad("a dialog step (check:ID=on|off, trackbar:ID=POS, ok, cancel)");
      line.steps.push_back(*step);
    } else if (option == "--message-box") {
      const auto answer = kAnswers.find(value);
      if (answer == kAnswers.end()) return bad("a message box answer (ok, cancel, abort, retry, ignore, yes, no)");
      line.steps.push_back(MessageBoxAnswerStep{answer->second, value});
    } else if (option == "--cancel-after") {
      long long updates = 0;
      if (!ParseInteger(value, 0, 0x7FFFFFFF, updates)) return bad("a number of progress updates");
      line.steps.push_back(CancelAfterStep{static_cast<int>(updates)});
    } else if (option == "--time") {
      long long ticks = 0;
      // Negative times are allowed. At 4800 ticks to the second, 9600 is two seconds.
      if (!ParseInteger(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                        ticks)) {
        return bad("a time in ticks");
      }
      line.steps.push_back(TimeStep{static_cast<std::int32_t>(ticks)});
    } else if (kTripleEdits.count(option) != 0) {
      EditStep step;
      step.kind = kTripleEdits.at(option);
      std::string rest;
      // SplitAssignment must come first, since it fills `rest` for ParseTriple; the || stops
      // before the triple is read when there is no assignment.
      if (!SplitAssignment(value, step.node, rest) || !ParseTriple(rest, step.values)) {
        return bad("NODE=X,Y,Z");
      }
      if (step.kind == EditStep::Kind::wireColor) {
        for (const float channel : step.values) {
          // Channels were read as floats, so whole numbers are enforced here: 127.5 differs from
          // its floor, 127, and is refused.
          if (channel < 0.0f || channel > 255.0f || channel != std::floor(channel))
            return bad("NODE=R,G,B of 0 to 255");
        }
      }
      line.steps.push_back(step);
    } else if (kTextEdits.count(option) != 0) {
      EditStep step;
      step.kind = kTextEdits.at(option);
      // Only a link may have an empty text: "Box=" makes Box a child of the root, but is no valid
      // new name or layer.
      if (!SplitAssignment(value, step.node, step.text) || (step.kind != EditStep::Kind::link && step.text.empty())) {
        return bad(step.kind == EditStep::Kind::link ? "NODE=PARENT" : "NODE=TEXT");
      }
      line.steps.push_back(step);
    } else if (kNodeEdits.count(option) != 0) {
      EditStep step;
      step.kind = kNodeEdits.at(option);
      if (value.empty()) return bad("a node name");
      step.node = value;
      line.steps.push_back(step);
    } else {
      error = "unknown option " + option + " (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --plugin may stand anywhere, even after the steps. A request
  // for help needs no plug-in.
  if (!line.help && line.plugin.empty()) {
    error = "no plug-in given (--plugin FILE; see --help)";
    return std::nullopt;
  }
  return line;
}

// The text is written by hand and not built from the tables above, so a change to the options has
// to be repeated here.
std::string UsageText(const std::string& program) {
  return "Usage: " + program + R"( --plugin FILE [--scene FILE] [--config-dir DIR] [STEP...]

Loads a plug-in library as the host does, starts it, plays the user from the steps in the order
given, and stops the plug-in at the end.

  --plugin FILE            the plug-in library (.dle) to load
  --scene FILE             a JSON scene file (.json) or a model file to load before the plug-in starts
  --config-dir DIR         the plug-in configuration folder (GetDir(9))
  --help                   this text

Steps:
  --action NAME|ID         run an action of the plug-in's table, by command id or by its menu
                           text ("Export Animation" matches "Export Animation ")
  --notify CODE            send the host notification CODE (e.g. 240, 241, 245)
  --save-as PATH           answer the next save dialog with PATH
  --save-cancel            cancel the next save dialog
  --dialog check:ID=on|off set a check box of the next settings dialog
  --dialog trackbar:ID=POS move a track bar of the next settings dialog
  --dialog ok|cancel       press OK or Cancel in the next settings dialog
  --message-box ANSWER     answer the next message box: ok, cancel, abort, retry, ignore, yes, no
                           (a box without an answer gets its default button)
  --cancel-after N         press the progress bar's Cancel once N more updates were shown (it
                           stays pressed for the later actions)
  --time TICKS             move the time slider
  --list-nodes             print the scene's nodes, depth first: name, object class, modifiers
  --move NODE=X,Y,Z        move a node in its parent's space at the current time
  --rotate NODE=X,Y,Z      rotate a node about its own X, Y and Z axes (degrees)
  --scale NODE=X,Y,Z       scale a node along its own axes
  --hide NODE | --unhide NODE | --delete NODE
  --rename NODE=NEW        rename a node
  --wire-color NODE=R,G,B  set a node's wire colour (0 to 255)
  --layer NODE=LAYER       move a node to a layer
  --link NODE=PARENT       make NODE a child of PARENT (empty: of the root)

Nodes are named as in the scene; the first node of that name (depth first) is edited.
The exit status is 0 when every step ran and every answer was used, 1 otherwise (also when an
action showed an error box), 2 for bad usage.
)";
}

}  // namespace maxhost
