/*
 * Forwards the public calls to the object that TheScriptedUser() returns, and turns recorded
 * events into text. Each step function packs its arguments into a UserStep and fills the fields
 * its kind does not use with false, 0 or empty text. Describe reads nothing but the event it is
 * given, so it works inside an observer as well as on a copy kept for later.
 */
#include "qelplatformui_user.h"

#include <commctrl.h>

#include <cstdio>

#include "scripted_user.h"

namespace qelui {

// The values stand in the order kind, control, checked, position, text: QueueCheck(1025, true)
// queues Check, 1025, true, 0 and an empty text.
void QueueCheck(int controlId, bool checked) {
  TheScriptedUser().Queue({UserStep::Kind::Check, controlId, checked, 0, {}});
}

void QueueTrackBar(int controlId, int position) {
  TheScriptedUser().Queue({UserStep::Kind::TrackBar, controlId, false, position, {}});
}

void QueueText(int controlId, const std::wstring& text) {
  TheScriptedUser().Queue({UserStep::Kind::Text, controlId, false, 0, text});
}

void QueuePress(int controlId) { TheScriptedUser().Queue({UserStep::Kind::Press, controlId, false, 0, {}}); }

void QueueRead(int controlId) { TheScriptedUser().Queue({UserStep::Kind::Read, controlId, false, 0, {}}); }

void QueueMessageBoxAnswer(int result) { TheScriptedUser().QueueAnswer(result); }

std::size_t PendingSteps() { return TheScriptedUser().PendingSteps(); }

std::size_t PendingAnswers() { return TheScriptedUser().PendingAnswers(); }

void SetObserver(Observer observer) { TheScriptedUser().SetObserver(std::move(observer)); }

// Gives a reference, not a copy, so a caller that needs events after Reset has to copy them first.
const std::vector<Event>& Events() { return TheScriptedUser().Events(); }

std::wstring LastError() { return TheScriptedUser().LastError(); }

void Reset() { TheScriptedUser().Reset(); }

namespace {

// Prints without leading zeros, so an owner of 0x5150 reads exactly that. The cast is needed
// because %llx takes an unsigned long long, whatever the width of ULONG_PTR.
std::wstring Hex(ULONG_PTR value) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// A track bar reads like "1029 msctls_trackbar32 at 5 in 0..10", and a check box like "1025 Button
// "Curves" checked".
std::wstring DescribeControl(const ControlState& control) {
  std::wstring line = std::to_wstring(control.id) + L" " + control.className;
  if (control.className == TRACKBAR_CLASS) {
    line += L" at " + std::to_wstring(control.position) + L" in " + std::to_wstring(control.rangeMin) + L".." +
            std::to_wstring(control.rangeMax);
  } else {
    line += L" \"" + control.text + L"\"";
    const DWORD type = control.style & BS_TYPEMASK;
    // The class is tested as well, since these bits are a button type for buttons only. Every type
    // except push buttons and group boxes counts as checkable, radio buttons included.
    const bool checkable =
        control.className == L"Button" && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX;
    if (checkable) {
      line += control.check == BST_CHECKED     ? L" checked"
              : control.check == BST_UNCHECKED ? L" unchecked"
                                               : L" indeterminate";
    }
  }
  if (!control.enabled) line += L" disabled";
  return line;
}

}  // namespace

std::wstring Describe(const Event& event) {
  // Built ahead of the switch because three of the kinds begin with it; message boxes and errors
  // leave it unused.
  const std::wstring dialog = L"dialog " + std::to_wstring(event.templateId) + L" \"" + event.caption + L"\"";
  switch (event.kind) {
    case EventKind::DialogOpened: {
      std::wstring line = dialog + L" opened";
      for (const ControlState& control : event.controls) line += L"; " + DescribeControl(control);
      return line;
    }
    case EventKind::DialogEnded:
      return dialog + L" ended with " + std::to_wstring(event.result);
    case EventKind::MessageBox:
      return L"message box \"" + event.caption + L"\" (owner " + Hex(reinterpret_cast<ULONG_PTR>(event.owner)) +
             L", style " + Hex(event.style) + L"): \"" + event.text + L"\" answered " + std::to_wstring(event.result);
    case EventKind::ControlRead:
      // Calling front() on an empty list is undefined, so an event without a control ends after
      // the word "control".
      return dialog + L" control " +
             (event.controls.empty() ? std::wstring() : DescribeControl(event.controls.front()));
    case EventKind::Error:
      return L"error: " + event.text;
  }
  // Reached only when kind holds a value outside the enumeration, since each listed kind returns
  // from the switch.
  return std::wstring();
}

}  // namespace qelui
