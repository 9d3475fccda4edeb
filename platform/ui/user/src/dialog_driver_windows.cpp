// On Windows the real user32 runs dialogs and message boxes. This driver watches the windows of
// the thread that installed the agent (a hook on the window procedures' returns) and hands each
// dialog and message box to the agent as the headless layer does: once WM_INITDIALOG and the
// messages posted by then were delivered, the agent takes one step per timer tick, inside the
// dialog's own message loop, so that a step that ends the dialog leaves the rest for the next.
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "qelplatformui_agent.h"

namespace qelui {

namespace {

constexpr UINT_PTR step_timer = 0x5155;

struct RunningDialog {
  DialogInfo info{};
  bool shown = false;
  bool failed = false;
  int lastButton = IDCANCEL;  // the button the user pressed last: the result the dialog ends with
};

UserAgent* agent = nullptr;
HHOOK hook = nullptr;
std::map<HWND, RunningDialog> running;

// A message box is a dialog whose dialog procedure belongs to user32.
bool IsMessageBox(HWND dialog) {
  const auto procedure = reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  HMODULE owner = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          procedure, &owner)) {
    return false;
  }
  return owner == GetModuleHandleW(L"user32.dll");
}

std::wstring TextOf(HWND window) {
  std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  const int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), static_cast<std::size_t>(length));
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return lstrcmpiW(buffer, name) == 0;
}

// The box's buttons left to right, its text and its answer; the answer is pressed once the box's
// own message loop runs.
void AnswerBox(HWND box, LPARAM init) {
  std::vector<int> buttons;
  int default_button = 0;
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsClass(child, L"Button")) {
      buttons.push_back(GetDlgCtrlID(child));
      if ((GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) default_button = buttons.back();
    } else if (IsClass(child, L"Static")) {
      const std::wstring shown = TextOf(child);
      if (shown.size() > text.size()) text = shown;
    }
  }
  if (default_button == 0 && !buttons.empty()) default_button = buttons.front();
  UINT style = 0;
  const auto* params = reinterpret_cast<const MSGBOXPARAMSW*>(init);
  if (params != nullptr && params->cbSize == sizeof(MSGBOXPARAMSW)) {
    style = params->dwStyle;
    if (params->lpszText != nullptr && !IS_INTRESOURCE(params->lpszText)) text = params->lpszText;
  }
  const std::wstring caption = TextOf(box);
  const MessageBoxInfo info{GetWindow(box, GW_OWNER), text.c_str(),   caption.c_str(), style,
                            buttons.data(),           buttons.size(), default_button};
  int answer = agent != nullptr ? agent->AnswerMessageBox(info) : default_button;
  bool known = false;
  for (const int button : buttons) known = known || button == answer;
  if (!known) answer = default_button;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
}

void CALLBACK TakeStep(HWND dialog, UINT, UINT_PTR, DWORD) {
  const auto found = running.find(dialog);
  if (found == running.end() || agent == nullptr) {
    KillTimer(dialog, step_timer);
    return;
  }
  RunningDialog& run = found->second;
  if (!run.shown) {
    run.shown = true;
    agent->DialogShown(run.info);
    return;
  }
  switch (agent->NextStep(run.info)) {
    case StepResult::Done:
      break;
    case StepResult::NoneLeft:
      KillTimer(dialog, step_timer);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    case StepResult::Failed:
      KillTimer(dialog, step_timer);
      run.failed = true;
      EndDialog(dialog, -1);
      break;
  }
}

LRESULT CALLBACK Watch(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (message->message == WM_INITDIALOG) {
      if (IsMessageBox(message->hwnd)) {
        AnswerBox(message->hwnd, message->lParam);
      } else {
        RunningDialog run;
        run.info =
            DialogInfo{message->hwnd, GetWindow(message->hwnd, GW_OWNER),
                       reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(message->hwnd, GWLP_HINSTANCE)), 0, nullptr};
        running[message->hwnd] = run;
        SetTimer(message->hwnd, step_timer, USER_TIMER_MINIMUM, TakeStep);
      }
    } else if (message->message == WM_COMMAND && HIWORD(message->wParam) == BN_CLICKED) {
      const auto found = running.find(message->hwnd);
      if (found != running.end()) found->second.lastButton = LOWORD(message->wParam);
    } else if (message->message == WM_DESTROY) {
      const auto found = running.find(message->hwnd);
      if (found != running.end()) {
        const RunningDialog run = found->second;
        running.erase(found);
        if (agent != nullptr && run.shown) agent->DialogEnded(run.info, run.failed ? -1 : run.lastButton);
      }
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

}  // namespace

void SetUserAgent(UserAgent* new_agent) {
  agent = new_agent;
  if (agent != nullptr && hook == nullptr) {
    InitCommonControls();
    hook = SetWindowsHookExW(WH_CALLWNDPROCRET, Watch, nullptr, GetCurrentThreadId());
  } else if (agent == nullptr && hook != nullptr) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
}

UserAgent* GetUserAgent() { return agent; }

void ResetWindows() {
  const std::map<HWND, RunningDialog> left = running;
  for (const auto& entry : left) EndDialog(entry.first, IDCANCEL);
  running.clear();
}

}  // namespace qelui
