// Printing of what the host shows.
#include "terminal_view.h"

// Project
#include "hex.h"

// Host SDK and control API
#include "hostrt/progress.h"
#include "hostrt/save_dialog.h"
#include "hostrt/text_conversion.h"
#include "qelplatformui_user.h"

// Standard library
#include <cstdio>

namespace maxhost {

namespace {

// UTF-8 of a wide text (UTF-16 with surrogate pairs where wchar_t has 16 bits); "?" for a text
// with a lone surrogate or a value past U+10FFFF.
std::string Narrow(const std::wstring& text) {
  std::string out;
  // The loop has no increment because NextScalarValue moves `at` past the one or two units it
  // reads.
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    if (!hostrt::NextScalarValue(text, at, code)) return "?";
    hostrt::AppendUtf8(out, code);
  }
  return out;
}

// The low four bits of a message box style select the button set: style 0x14 is 4 here, "Yes No",
// and its 0x10 is the icon.
const char* Buttons(UINT style) {
  switch (style & 0xF) {
    case 0:
      return "OK";
    case 1:
      return "OK Cancel";
    case 2:
      return "Abort Retry Ignore";
    case 3:
      return "Yes No Cancel";
    case 4:
      return "Yes No";
    case 5:
      return "Retry Cancel";
    default:
      return "Cancel Try Continue";
  }
}

// These are the Windows button ids, IDOK (1) to IDNO (7); other results print as "?".
const char* Answer(INT_PTR result) {
  switch (result) {
    case 1:
      return "OK";
    case 2:
      return "Cancel";
    case 3:
      return "Abort";
    case 4:
      return "Retry";
    case 5:
      return "Ignore";
    case 6:
      return "Yes";
    case 7:
      return "No";
    default:
      return "?";
  }
}

std::string Quoted(const std::wstring& text) { return "\"" + Narrow(text) + "\""; }

}  // namespace

// Both callbacks capture `this`, so the view must stay at one address while they are installed;
// the class is not copyable for the same reason.
TerminalView::TerminalView(std::FILE* out) : out_(out) {
  qelui::SetObserver([this](const qelui::Event& event) { OnUserInterface(event); });
  hostrt::SetProgressObserver([this](const hostrt::ProgressEvent& event) { OnProgress(event); });
}

// Clears the callbacks before the members go, since a later event would otherwise reach a
// destroyed view.
TerminalView::~TerminalView() {
  qelui::SetObserver(nullptr);
  hostrt::SetProgressObserver(nullptr);
}

// Flushes after each line, so what was shown is already out if a plug-in brings the process down.
void TerminalView::Line(const std::string& text) {
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void TerminalView::Line(const std::wstring& text) { Line(Narrow(text)); }

// Answers queue in the order given, an empty optional meaning cancel. ShowSaveDialogs takes them
// from the front, so they must be queued in the order the dialogs will come.
void TerminalView::ExpectSaveAnswer(std::optional<std::string> path) { saveAnswers_.push_back(std::move(path)); }

// saveDialogsShown_ keeps its place in the runtime's call list between calls, so a dialog is
// printed once however often this runs.
void TerminalView::ShowSaveDialogs() {
  const auto& calls = hostrt::SaveDialogCalls();
  for (; saveDialogsShown_ < calls.size(); ++saveDialogsShown_) {
    const hostrt::SaveDialogCall& call = calls[saveDialogsShown_];
    std::string filters;
    for (const auto& [description, pattern] : call.filters) {
      filters += (filters.empty() ? "" : ", ") + Quoted(description) + " " + Quoted(pattern);
    }
    std::string answer = "cancelled";
    if (!saveAnswers_.empty()) {
      // "saved as" needs both an accepted dialog and a queued path. The answer is removed in
      // either case, which keeps the queue in step with the dialogs.
      if (call.accepted && saveAnswers_.front()) answer = "saved as " + *saveAnswers_.front();
      saveAnswers_.pop_front();
    }
    Line("save dialog " + Quoted(call.title) + ", filters " + filters + ": " + answer);
  }
}

// The swap leaves dialogError_ empty, so the same error is not reported twice.
std::wstring TerminalView::TakeDialogError() {
  std::wstring error;
  error.swap(dialogError_);
  return error;
}

void TerminalView::OnUserInterface(const qelui::Event& event) {
  switch (event.kind) {
    case qelui::EventKind::MessageBox:
      // The mask isolates the icon bits, so the button set does not matter: 0x10 and 0x14 both
      // count as errors.
      if ((event.style & MB_ICONMASK) == MB_ICONERROR) ++errorBoxes_;
      Line("message box " + Quoted(event.caption) + ": " + Quoted(event.text) + " [" + Buttons(event.style) +
           "] (style " + Hex(event.style, 0) + "), answered " + Answer(event.result));
      break;
    case qelui::EventKind::DialogOpened: {
      Line("dialog " + Quoted(event.caption) + " (" + std::to_string(event.templateId) + ") opened:");
      for (const qelui::ControlState& control : event.controls) {
        std::string state;
        // The low four bits of a button's style are its type; 2 and 3 are the plain and the
        // automatic check box. Other buttons print without a state.
        if (control.className == L"Button" && ((control.style & 0xF) == 2 || (control.style & 0xF) == 3)) {
          state = control.check == BST_CHECKED ? " [x]" : " [ ]";
        } else if (control.className == L"msctls_trackbar32") {
          state = " position " + std::to_string(control.position) + " of " + std::to_string(control.rangeMin) + " to " +
                  std::to_string(control.rangeMax);
        }
        Line("  " + std::to_string(control.id) + " " + Narrow(control.className) + " " + Quoted(control.text) + state);
      }
      break;
    }
    case qelui::EventKind::DialogEnded:
      Line("dialog ended with " + std::to_string(static_cast<long long>(event.result)));
      break;
    case qelui::EventKind::ControlRead:
      break;
    case qelui::EventKind::Error:
      Line(L"dialog error: " + event.text);
      // Kept as well as printed, so that TakeDialogError can hand it over later.
      dialogError_ = event.text;
      break;
  }
}

void TerminalView::OnProgress(const hostrt::ProgressEvent& event) {
  switch (event.kind) {
    case hostrt::ProgressEvent::Start:
      ShowSaveDialogs();  // the dialog came before the bar
      Line("progress " + Quoted(event.title) + " started");
      break;
    case hostrt::ProgressEvent::Update: {
      constexpr int kWidth = 20;
      // Clamped because a negative count cast to size_t would ask for an enormous string. 47
      // percent gives 47 * 20 / 100 = 9 marks and 11 dots; 130 gives a full bar.
      const int filled = event.percent < 0 ? 0 : event.percent > 100 ? kWidth : event.percent * kWidth / 100;
      const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                              std::string(static_cast<std::size_t>(kWidth - filled), '.');
      char percent[16];
      // The number is printed unclamped; 16 bytes hold even the longest int with its sign, the
      // percent sign and the terminator.
      std::snprintf(percent, sizeof percent, "%3d%%", event.percent);
      Line("progress [" + bar + "] " + percent + " " + Narrow(event.stepName));
      break;
    }
    case hostrt::ProgressEvent::End:
      Line("progress ended");
      break;
  }
}

}  // namespace maxhost
