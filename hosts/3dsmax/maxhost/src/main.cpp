// The host program: loads a plug-in library as the host does and plays the user from the command
// line (see README.md beside this folder, or --help).
#include "command_line.h"
#include "host_session.h"
#include "host_versions.h"
#include "terminal_view.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is the same bytes as elsewhere: lines end in "\n", not in "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::string program = "maxhost" + std::to_string(maxhost::HostYear());
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<maxhost::CommandLine> line = maxhost::ParseCommandLine(arguments, error);
  if (!line) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  if (line->help) {
    std::fputs(maxhost::UsageText(program).c_str(), stdout);
    return 0;
  }
  maxhost::TerminalView view(stdout);
  maxhost::HostSession session(view);
  if (!session.Run(*line, error)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
