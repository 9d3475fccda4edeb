// What a renderer stand-in is told: from its environment (the form a renderer started by the
// scene library gets, since it is started without a command line), then from its command line.
//
//   option              environment variable               meaning
//   --dir PATH          ORBENZA_STANDIN_DIR                folder for what it keeps; default:
//                                                          the registered resource folder of
//                                                          its major
//   --major N           ORBENZA_STANDIN_MAJOR              major it reports and looks up (11)
//   --minor N           ORBENZA_STANDIN_MINOR              minor it reports (2)
//   --ports FIRST-LAST  ORBENZA_STANDIN_PORTS              ports to listen on; default: the
//                                                          registered range of its major
//   --scene-name NAME   ORBENZA_STANDIN_SCENE_NAME         name of the scene it shows (none)
//   --modelset VALUE    ORBENZA_STANDIN_MODELSET           "modelset" of its scene ("active")
//   --objects A,B       ORBENZA_STANDIN_OBJECTS            objects of its scene until it
//                                                          accepts one (none: an empty scene)
//   --report-port N     ORBENZA_STANDIN_REPORT_PORT        live-link port it reports (its own)
//   --reply-delay-ms N  ORBENZA_STANDIN_REPLY_DELAY_MS     waits this long before each reply (0)
//   --malformed-xml     ORBENZA_STANDIN_MALFORMED_XML=1    sends XML texts that do not parse
//   --no-read           ORBENZA_STANDIN_NO_READ=1          accepts scenes and never reads them
//   --cut-after N       ORBENZA_STANDIN_CUT_AFTER          closes a scene connection after N bytes
//   --exit-after N      ORBENZA_STANDIN_EXIT_AFTER         exits after N bytes of a scene
//   --refuse-scene N    ORBENZA_STANDIN_REFUSE_SCENE       reads its N-th scene stream whole and
//                                                          rejects it (the scene stays as it was)
//   --exit-after-scenes N  ORBENZA_STANDIN_EXIT_AFTER_SCENES  exits once it has accepted N
//                                                          scenes and sent its verdict on the last
//   --lifetime-ms N     ORBENZA_STANDIN_LIFETIME_MS        exits after this long (120000)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct Config {
  std::string dir;  // empty: the registered resource folder
  int major = 11;
  int minor = 2;
  int first_port = 0;  // 0: the registered range
  int last_port = 0;
  std::string scene_name;
  std::string modelset = "active";
  std::vector<std::string> objects;
  std::optional<int> report_port;  // none: the port it listens on
  int reply_delay_ms = 0;
  bool malformed_xml = false;
  bool no_read = false;
  std::int64_t cut_after = -1;  // -1: never
  std::int64_t exit_after = -1;
  int refuse_scene = 0;       // 0: none
  int exit_after_scenes = 0;  // 0: never
  int lifetime_ms = 120000;
};

// Reads the environment, then the arguments (argv[0] is the program). Nothing, with `error`
// naming the option or variable, for an unknown option or a missing or bad value.
std::optional<Config> read_config(const std::vector<std::string>& arguments, std::string& error);

}  // namespace standin
