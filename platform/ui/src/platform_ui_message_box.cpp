// MessageBoxW, answered by the user agent.
#include "platform_ui_message_box.h"

#include <algorithm>
#include <vector>

#include "ui_user_agent.h"

namespace {

// The buttons of each kind of box, left to right; empty for an unknown kind.
std::vector<int> ButtonsOf(UINT style) {
  // The kind is a number in the low bits, not a set of flags, so it is masked out and compared
  // whole.
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return {IDOK};
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
      return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
      return {};
  }
}

}  // namespace

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  const std::vector<int> buttons = ButtonsOf(style);
  if (buttons.empty()) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  // The default button's number sits in bits 8 to 11: MB_YESNOCANCEL with MB_DEFBUTTON2 gives
  // 0x100 >> 8 = 1, thus IDNO. An index past the last button falls back to the first.
  const std::size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  const int defaultButton = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
  // The box points into the vector of buttons, which therefore has to live until the answer is
  // there.
  const qelui::MessageBoxInfo box{owner,
                                  text != nullptr ? text : L"",
                                  caption != nullptr ? caption : L"Error",
                                  style,
                                  buttons.data(),
                                  buttons.size(),
                                  defaultButton};
  const int answer = qelui::CurrentUser().AnswerMessageBox(box);
  // An answer that the box has no button for, such as IDCANCEL to MB_YESNO, counts as the default
  // button.
  return std::find(buttons.begin(), buttons.end(), answer) != buttons.end() ? answer : defaultButton;
}
