/*
 * Plays queued steps on live dialogs by sending their controls window messages, and answers
 * message boxes from a second queue. NextStep takes one step off the queue, finds its control and
 * hands both to Perform, which checks a fresh snapshot from ReadControlState before it acts.
 * Problems go through Fail, which keeps the message and reports it as an event. Every event passes
 * through Record, so the stored list and the observer see the same events in the same order. A
 * single static instance holds all this state and is the layer's agent from load to unload.
 */
#include "scripted_user.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cwctype>

namespace qelui {

namespace {

// Read as an onlooker does, without sending the window a message.
std::wstring WindowText(HWND window) {
  // The returned count leaves out the terminator, so a count of size - 1 may mean the text was cut
  // off. A caption of 254 characters fits the first buffer, while one of 255 fills it and is read
  // again with 512.
  std::wstring text(256, L'\0');
  while (true) {
    const int count = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    if (static_cast<std::size_t>(count) + 1 < text.size()) return text.substr(0, static_cast<std::size_t>(count));
    text.resize(text.size() * 2);
  }
}

// A failed call returns 0 and gives an empty name, which matches none of the class tests below.
std::wstring ClassName(HWND window) {
  std::array<wchar_t, 256> buffer{};
  const int length = GetClassNameW(window, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), static_cast<std::size_t>(length));
}

// Windows treats class names without regard to case, so "BUTTON" has to match "Button". Both
// strings must end together, otherwise a mere prefix would pass.
bool SameClass(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

// The button type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX is 3, which
// contains the bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Compare the masked value for
// equality and never test single bits.
DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

bool IsCheckable(const ControlState& state) {
  if (!SameClass(state.className, L"Button")) return false;
  const DWORD type = ButtonType(state.style);
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Group boxes are of the Button class too but are mere frames. Check boxes and radio buttons count
// as pressable, so a Press step can click them whatever their state.
bool IsPressable(const ControlState& state) {
  return SameClass(state.className, L"Button") && ButtonType(state.style) != BS_GROUPBOX;
}

const wchar_t* StepName(UserStep::Kind kind) {
  switch (kind) {
    case UserStep::Kind::Check:
      return L"check box";
    case UserStep::Kind::TrackBar:
      return L"track bar";
    case UserStep::Kind::Text:
      return L"text";
    case UserStep::Kind::Press:
      return L"button press";
    case UserStep::Kind::Read:
      return L"read";
  }
  return L"";
}

// Must stay defined before installation: objects of one source file are destroyed in reverse
// order, so the agent is withdrawn while this object still exists.
ScriptedUser scripted_user;

// Installs the scripted user as the layer's agent while this library is loaded.
class Installation {
 public:
  Installation() { SetUserAgent(&scripted_user); }
  ~Installation() {
    // An agent that someone else has set in the meantime stays in place.
    if (GetUserAgent() == &scripted_user) SetUserAgent(nullptr);
  }
  // A copy's destructor would withdraw the agent while the original is still meant to be
  // installed.
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
};

Installation installation;

}  // namespace

ScriptedUser& TheScriptedUser() { return scripted_user; }

ControlState ReadControlState(HWND control) {
  ControlState state;
  state.id = GetDlgCtrlID(control);
  state.className = ClassName(control);
  state.text = WindowText(control);
  state.style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
  state.enabled = IsWindowEnabled(control) != FALSE;
  if (IsCheckable(state)) state.check = static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0));
  // The track bar messages lie in the WM_USER range, where another class may give the same numbers
  // a different meaning, so the class is checked first.
  if (SameClass(state.className, TRACKBAR_CLASS)) {
    state.position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    state.rangeMin = static_cast<int>(SendMessageW(control, TBM_GETRANGEMIN, 0, 0));
    state.rangeMax = static_cast<int>(SendMessageW(control, TBM_GETRANGEMAX, 0, 0));
  }
  return state;
}

std::wstring DialogName(const DialogInfo& dialog) {
  std::wstring name = L"dialog ";
  name += dialog.templateName != nullptr ? dialog.templateName : std::to_wstring(dialog.templateId);
  return name + L" \"" + WindowText(dialog.dialog) + L"\"";
}

// The observer is dropped as well, so a caller that wants events after a reset must set it again.
void ScriptedUser::Reset() {
  steps_.clear();
  answers_.clear();
  observer_ = nullptr;
  events_.clear();
  lastError_.clear();
  ResetWindows();
}

// Caption and style are read from the window at the time of the call, so a title changed since the
// dialog opened shows in the later events.
Event ScriptedUser::DialogEvent(EventKind kind, const DialogInfo& dialog) const {
  Event event;
  event.kind = kind;
  event.window = dialog.dialog;
  event.owner = dialog.owner;
  event.templateId = dialog.templateId;
  event.caption = WindowText(dialog.dialog);
  event.style = static_cast<UINT>(GetWindowLongPtrW(dialog.dialog, GWL_STYLE));
  return event;
}

// Stored before the observer runs, so Events() already includes the event when the observer looks.
void ScriptedUser::Record(Event event) {
  events_.push_back(std::move(event));
  if (observer_) observer_(events_.back());
}

void ScriptedUser::DialogShown(const DialogInfo& dialog) {
  Event event = DialogEvent(EventKind::DialogOpened, dialog);
  // Visits the direct children in z-order; windows nested inside a control are not listed.
  for (HWND control = GetWindow(dialog.dialog, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    event.controls.push_back(ReadControlState(control));
  }
  Record(std::move(event));
}

void ScriptedUser::DialogEnded(const DialogInfo& dialog, INT_PTR result) {
  Event event = DialogEvent(EventKind::DialogEnded, dialog);
  event.result = result;
  Record(std::move(event));
}

// The message stays in lastError_ until the next failure or Reset; a later successful step does
// not clear it.
StepResult ScriptedUser::Fail(const DialogInfo& dialog, const std::wstring& problem) {
  Event event = DialogEvent(EventKind::Error, dialog);
  lastError_ = DialogName(dialog) + L": " + problem;
  event.text = lastError_;
  Record(std::move(event));
  return StepResult::Failed;
}

StepResult ScriptedUser::NextStep(const DialogInfo& dialog) {
  if (steps_.empty()) return StepResult::NoneLeft;
  // The step leaves the queue before it is performed. Its messages run the dialog's own code at
  // once, and should that lead back here, the front is already the following step. A failed step
  // is used up too.
  const UserStep step = std::move(steps_.front());
  steps_.pop_front();
  const HWND control = GetDlgItem(dialog.dialog, step.controlId);
  if (control == nullptr) {
    return Fail(dialog, L"no control " + std::to_wstring(step.controlId) + L" (" + StepName(step.kind) + L" step)");
  }
  return Perform(dialog, step, control);
}

StepResult ScriptedUser::Perform(const DialogInfo& dialog, const UserStep& step, HWND control) {
  const ControlState state = ReadControlState(control);
  const std::wstring which = L"control " + std::to_wstring(step.controlId);
  // Reading is allowed on a disabled control, since it changes nothing.
  const bool acts = step.kind != UserStep::Kind::Read;
  if (acts && !state.enabled) return Fail(dialog, which + L" is disabled");
  const HWND parent = GetParent(control);
  switch (step.kind) {
    case UserStep::Kind::Check:
      if (!IsCheckable(state)) return Fail(dialog, which + L" is not a check box");
      // A click toggles an automatic check box, so one that is already checked must not be clicked
      // when the step asks for checked.
      if ((state.check == BST_CHECKED) != step.checked) SendMessageW(control, BM_CLICK, 0, 0);
      break;
    case UserStep::Kind::Press:
      if (!IsPressable(state)) return Fail(dialog, which + L" is not a button");
      // Returns only after the button's handler has run, which may have closed the dialog; the
      // control is not used after this.
      SendMessageW(control, BM_CLICK, 0, 0);
      break;
    case UserStep::Kind::TrackBar: {
      if (!SameClass(state.className, TRACKBAR_CLASS)) return Fail(dialog, which + L" is not a track bar");
      // The thumb stops at the ends of the range, as under a real mouse.
      int position = step.position;
      // With a range of 0 to 100 a step to 130 ends at 100. A range whose minimum exceeds its
      // maximum gives no usable limits, so the position is then passed on as it is.
      if (state.rangeMin <= state.rangeMax) position = std::max(state.rangeMin, std::min(state.rangeMax, position));
      // Setting the position does not notify the parent. The messages after it imitate a drag in
      // its natural order: tracking, drop, end of scrolling, mouse released.
      SendMessageW(control, TBM_SETPOS, TRUE, position);
      const UINT scroll = (state.style & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
      const auto from = reinterpret_cast<LPARAM>(control);
      SendMessageW(parent, scroll, MAKEWPARAM(TB_THUMBTRACK, position), from);
      SendMessageW(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, position), from);
      SendMessageW(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), from);
      NMHDR header{control, static_cast<UINT_PTR>(step.controlId), static_cast<UINT>(NM_RELEASEDCAPTURE)};
      SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(step.controlId), reinterpret_cast<LPARAM>(&header));
      break;
    }
    case UserStep::Kind::Text:
      SetWindowTextW(control, step.text.c_str());
      // The parent of an edit control is told of the change as it would be after typing; other
      // classes just get the new text.
      if (SameClass(state.className, L"Edit")) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(step.controlId, EN_CHANGE), reinterpret_cast<LPARAM>(control));
      }
      break;
    case UserStep::Kind::Read: {
      Event event = DialogEvent(EventKind::ControlRead, dialog);
      // The snapshot from the start of Perform is what gets reported.
      event.controls.push_back(state);
      Record(std::move(event));
      break;
    }
  }
  return StepResult::Done;
}

// One queued answer is used up per box, even if the box has no such button. With IDYES queued, a
// box offering OK and Cancel returns its default button, and the next box takes the next answer.
int ScriptedUser::AnswerMessageBox(const MessageBoxInfo& box) {
  int answer = box.defaultButton;
  if (!answers_.empty()) {
    const int queued = answers_.front();
    answers_.pop_front();
    for (std::size_t i = 0; i < box.buttonCount; ++i) {
      if (box.buttons[i] == queued) answer = queued;
    }
  }
  Event event;
  event.kind = EventKind::MessageBox;
  event.owner = box.owner;
  event.caption = box.caption;
  event.text = box.text;
  event.style = box.style;
  event.result = answer;
  Record(std::move(event));
  return answer;
}

}  // namespace qelui
