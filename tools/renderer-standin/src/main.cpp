// A stand-in for the renderer program: answers the live-link library on a port of its registered
// range, reads the scenes it receives and keeps them for tests (see standin_config.h and
// standin_record.h).
// Winsock's header goes before <windows.h>, which the installation's header includes.
#include "livesocketcalls.h"
#include "platform_utf8.h"
#include "rendererinstallation.h"
#include "standin_config.h"
#include "standin_record.h"
#include "standin_scene.h"
#include "standin_server.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a library that goes away must not end the stand-in
#endif
  const std::vector<std::string> arguments(argv, argv + argc);
  std::string error;
  std::optional<standin::Config> config = standin::read_config(arguments, error);
  if (!config) {
    std::fprintf(stderr, "renderer-standin: %s\n", error.c_str());
    return 2;
  }
  // Started by the host without a word of its own, it keeps what it receives where its
  // installation puts its resources.
  if (config->dir.empty() &&
      !wide_to_utf8(RendererInstallation::instance().resource_folder(config->major, config->major).c_str(),
                    config->dir)) {
    config->dir.clear();
  }
  if (config->dir.empty()) {
    std::fprintf(stderr,
                 "renderer-standin: no folder: give --dir or ORBENZA_STANDIN_DIR, or register a "
                 "ResourceFolder for major %d\n",
                 config->major);
    return 2;
  }
  int first = config->first_port;
  int last = config->last_port;
  if (first == 0 && RendererInstallation::instance().live_link_ports(first, last, config->major, config->major) != 0) {
    std::fprintf(stderr, "renderer-standin: no live-link ports registered for major %d\n", config->major);
    return 2;
  }
  standin::StandinScene scene(*config);
  standin::StandinRecord record(config->dir);
  standin::StandinServer server(*config, scene, record);
  const int port = server.listen(first, last);
  if (port == 0) {
    std::fprintf(stderr, "renderer-standin: no free port in %d-%d on 127.0.0.1\n", first, last);
    return 4;
  }
  if (!record.keep_instance(port, config->major)) {
    std::fprintf(stderr, "renderer-standin: cannot write to the folder %s\n", config->dir.c_str());
    return 2;
  }
  return server.run();
}
