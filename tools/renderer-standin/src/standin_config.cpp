/*
 * Turns environment variables and then command-line arguments into one Config, starting from the
 * defaults in the struct. Both passes go through the same table, whose setters check the text and
 * store it, so an option and its variable accept the same values. Arguments are applied second and
 * overwrite what the environment set. The first bad value ends the reading with an error, and the
 * partly filled Config is dropped.
 */
#include "standin_config.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace standin {

namespace {

// Takes the whole text as a decimal number in [low, high]; on failure `out` keeps its value. "12x"
// fails because parsing stops at the x.
bool to_integer(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow only through errno and leaves it alone on success, so an older error
  // must be cleared first.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

// The bounds are ints, so a value that passes them fits the cast.
bool to_int(const std::string& text, int low, int high, int& out) {
  std::int64_t value = 0;
  if (!to_integer(text, low, high, value)) return false;
  out = static_cast<int>(value);
  return true;
}

// Splits at the first dash: "5000-5010" gives 5000 and 5010, while "5010-5000" fails on the order.
// The lower bound of 1 keeps 0 free to mean the registered range. `first_port` may already be set
// when the rest fails.
bool to_ports(const std::string& text, Config& config) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  return to_int(text.substr(0, dash), 1, 65535, config.first_port) &&
         to_int(text.substr(dash + 1), 1, 65535, config.last_port) && config.first_port <= config.last_port;
}

// Comma-separated names; empty ones are left out.
std::vector<std::string> split_names(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string name;
  while (std::getline(in, name, ',')) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

using Setter = std::function<bool(Config&, const std::string&)>;

// One row per setting. With `takes_value` false the option stands alone on the command line, but
// its variable still needs a value.
struct Setting {
  const char* option;
  const char* variable;
  bool takes_value;
  Setter set;
};

const std::vector<Setting> kSettings = {
    {"--dir", "ORBENZA_STANDIN_DIR", true,
     [](Config& c, const std::string& v) {
       c.dir = v;
       return !v.empty();
     }},
    {"--major", "ORBENZA_STANDIN_MAJOR", true,
     [](Config& c, const std::string& v) { return to_int(v, 0, 1000000, c.major); }},
    {"--minor", "ORBENZA_STANDIN_MINOR", true,
     [](Config& c, const std::string& v) { return to_int(v, 0, 1000000, c.minor); }},
    {"--ports", "ORBENZA_STANDIN_PORTS", true, [](Config& c, const std::string& v) { return to_ports(v, c); }},
    {"--scene-name", "ORBENZA_STANDIN_SCENE_NAME", true,
     [](Config& c, const std::string& v) {
       c.scene_name = v;
       return true;
     }},
    {"--modelset", "ORBENZA_STANDIN_MODELSET", true,
     [](Config& c, const std::string& v) {
       c.modelset = v;
       return true;
     }},
    {"--objects", "ORBENZA_STANDIN_OBJECTS", true,
     [](Config& c, const std::string& v) {
       c.objects = split_names(v);
       return true;
     }},
    {"--report-port", "ORBENZA_STANDIN_REPORT_PORT", true,
     [](Config& c, const std::string& v) {
       int port = 0;
       if (!to_int(v, -1, 65535, port)) return false;
       c.report_port = port;
       return true;
     }},
    {"--reply-delay-ms", "ORBENZA_STANDIN_REPLY_DELAY_MS", true,
     [](Config& c, const std::string& v) { return to_int(v, 0, 3600000, c.reply_delay_ms); }},
    {"--malformed-xml", "ORBENZA_STANDIN_MALFORMED_XML", false,
     [](Config& c, const std::string& v) {
       // From the environment, anything but "1" leaves this off without an error.
       c.malformed_xml = v == "1";
       return true;
     }},
    {"--no-read", "ORBENZA_STANDIN_NO_READ", false,
     [](Config& c, const std::string& v) {
       c.no_read = v == "1";
       return true;
     }},
    {"--cut-after", "ORBENZA_STANDIN_CUT_AFTER", true,
     [](Config& c, const std::string& v) { return to_integer(v, 0, INT64_MAX, c.cut_after); }},
    {"--exit-after", "ORBENZA_STANDIN_EXIT_AFTER", true,
     [](Config& c, const std::string& v) { return to_integer(v, 0, INT64_MAX, c.exit_after); }},
    {"--refuse-scene", "ORBENZA_STANDIN_REFUSE_SCENE", true,
     [](Config& c, const std::string& v) { return to_int(v, 1, 1000000, c.refuse_scene); }},
    {"--exit-after-scenes", "ORBENZA_STANDIN_EXIT_AFTER_SCENES", true,
     [](Config& c, const std::string& v) { return to_int(v, 1, 1000000, c.exit_after_scenes); }},
    {"--lifetime-ms", "ORBENZA_STANDIN_LIFETIME_MS", true,
     [](Config& c, const std::string& v) { return to_int(v, 1, 86400000, c.lifetime_ms); }},
};

}  // namespace

std::optional<Config> read_config(const std::vector<std::string>& arguments, std::string& error) {
  Config config;
  for (const Setting& setting : kSettings) {
    const char* value = std::getenv(setting.variable);
    // A variable that is set but empty still reaches its setter, which fails for numbers.
    if (value == nullptr) continue;
    // A bad variable is fatal even when an argument would have overridden it.
    if (!setting.set(config, value)) {
      error = std::string("bad value of ") + setting.variable + ": \"" + value + "\"";
      return std::nullopt;
    }
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const Setting* found = nullptr;
    for (const Setting& setting : kSettings) {
      if (arguments[i] == setting.option) found = &setting;
    }
    if (found == nullptr) {
      error = "unknown option \"" + arguments[i] + "\"";
      return std::nullopt;
    }
    // What a flag's setter gets, the same text that switches it on from the environment.
    std::string value = "1";
    if (found->takes_value) {
      if (i + 1 >= arguments.size()) {
        error = "option " + arguments[i] + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as it is, even if it looks like an option, so "--report-port
      // -1" works. When an option is repeated, the last one wins.
      value = arguments[++i];
    }
    if (!found->set(config, value)) {
      error = "bad value of " + std::string(found->option) + ": \"" + value + "\"";
      return std::nullopt;
    }
  }
  return config;
}

}  // namespace standin
