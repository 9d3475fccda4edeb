// One run of the host program: the scene, the plug-in library and its classes, the steps that
// play the user, and the plug-ins' Stop at the end.
#pragma once

#include "command_line.h"
#include "plugin_library.h"
#include "terminal_view.h"

#include <memory>
#include <string>
#include <vector>

class GUP;

namespace maxhost {

class HostSession {
 public:
  explicit HostSession(TerminalView& view) : view_(view) {}
  // Stops the started plug-ins when Run did not.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Runs the command line; false, with `error` set, at the first step that fails (the plug-ins
  // are still stopped), or after the last step when an action showed an error box.
  bool Run(const CommandLine& line, std::string& error);

 private:
  bool LoadPlugin(const std::string& path, std::string& error);
  bool RunStep(const Step& step, std::string& error);
  bool RunActionStep(const ActionStep& step, std::string& error);
  void StopPlugins();

  TerminalView& view_;
  std::unique_ptr<PluginLibrary> library_;
  std::vector<ClassDesc*> classes_;
  std::vector<GUP*> started_;
  int saveAnswersQueued_ = 0;
  std::vector<std::string> failedActions_;  // labels of the actions that showed an error box
};

}  // namespace maxhost
