// What the host shows, printed on the terminal: message boxes, dialogs, the progress bar, the
// save dialog, the menu bar. Installs itself as the observer of the scripted user and of the
// progress bar for its lifetime.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>

namespace qelui {
struct Event;
}
namespace hostrt {
struct ProgressEvent;
}

namespace maxhost {

class TerminalView {
 public:
  explicit TerminalView(std::FILE* out);
  ~TerminalView();
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  void Line(const std::string& text);
  void Line(const std::wstring& text);
  // Remembers a save-dialog answer to print with the dialog that takes it (none: cancel).
  void ExpectSaveAnswer(std::optional<std::string> path);
  // Prints the save dialogs shown since the last call.
  void ShowSaveDialogs();
  // Save-dialog answers not taken by a dialog yet.
  std::size_t UnusedSaveAnswers() const { return saveAnswers_.size(); }
  // The dialog errors (a step for a missing control) seen since the last call.
  std::wstring TakeDialogError();
  // Message boxes with the error icon shown so far.
  std::size_t ErrorBoxes() const { return errorBoxes_; }

 private:
  void OnUserInterface(const qelui::Event& event);
  void OnProgress(const hostrt::ProgressEvent& event);

  std::FILE* out_;
  std::size_t saveDialogsShown_ = 0;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::wstring dialogError_;
  std::size_t errorBoxes_ = 0;
};

}  // namespace maxhost
