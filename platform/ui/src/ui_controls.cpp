/*
 * Answers the messages sent to controls and dialogs, with all state kept in the Window itself.
 * ControlProcedure chooses by kind; buttons and track bars handle their own messages and pass the
 * rest to TextProcedure, which also serves the other controls and dialogs. A click leaves here as
 * WM_COMMAND to the parent, and closing a dialog as WM_COMMAND to the dialog itself. Both go
 * through Dispatch as the last step, after the state has changed.
 */
#include "ui_controls.h"

#include <algorithm>

#include "commctrl.h"
#include "ui_message_queue.h"

namespace qelui {

namespace {

// The type is a number within the mask, not a flag, so it has to be compared for equality.
DWORD ButtonType(const Window& window) { return window.style & BS_TYPEMASK; }

// Check boxes and radio buttons have a check state; push buttons and group boxes do not.
bool HasCheckState(const Window& window) {
  if (window.kind != WindowKind::Button) return false;
  switch (ButtonType(window)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

// Only meaningful for a window known to be a button, since the same low style bits mean other
// things elsewhere. Callers check HasCheckState first.
bool IsThreeState(const Window& window) {
  return ButtonType(window) == BS_3STATE || ButtonType(window) == BS_AUTO3STATE;
}

LRESULT TextProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      window.text = text != nullptr ? text : L"";
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      // A size of 0 has to leave here, because wParam - 1 would wrap round to a huge count.
      // Otherwise a size of 4 copies at most three characters and the terminator.
      if (buffer == nullptr || wParam == 0) return 0;
      const std::size_t count = std::min<std::size_t>(window.text.size(), wParam - 1);
      std::copy_n(window.text.data(), count, buffer);
      buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window.text.size());
    case WM_SETFONT:
      window.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(window.font);
    default:
      return 0;
  }
}

// A click: automatic buttons change their state first, then the parent hears BN_CLICKED.
LRESULT ClickButton(Window& button) {
  // A disabled button neither changes its state nor notifies its parent.
  if (!button.enabled) return 0;
  // Copied up front, so that nothing is read from the button once the parent's procedure has run.
  const HWND handle = button.handle;
  const HWND parent = button.parent;
  const int id = button.id;
  switch (ButtonType(button)) {
    case BS_AUTOCHECKBOX:
      button.check = button.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      // The cycle is unchecked, checked, indeterminate and back to unchecked.
      button.check = button.check == BST_UNCHECKED ? BST_CHECKED
                     : button.check == BST_CHECKED ? BST_INDETERMINATE
                                                   : BST_UNCHECKED;
      break;
    case BS_AUTORADIOBUTTON:
      if (Window* dialog = Windows().Find(parent)) {
        // All automatic radio buttons of one parent form a single group; WS_GROUP is not looked
        // at. The loop clears the clicked button too, so its own check must be set after it.
        for (const HWND sibling : dialog->children) {
          Window* other = Windows().Find(sibling);
          if (other != nullptr && other->kind == WindowKind::Button && ButtonType(*other) == BS_AUTORADIOBUTTON) {
            other->check = BST_UNCHECKED;
          }
        }
      }
      button.check = BST_CHECKED;
      break;
    default:
      break;
  }
  // The low word of wParam carries the control's id, the high word the notification, and lParam
  // the button's handle.
  Dispatch(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(handle));
  return 0;
}

LRESULT ButtonProcedure(Window& button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return HasCheckState(button) ? button.check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (HasCheckState(button)) {
        const UINT check = static_cast<UINT>(wParam);
        // Indeterminate sent to a two-state button is stored as checked, as is every other value
        // that is not BST_UNCHECKED.
        button.check = check == BST_UNCHECKED                               ? BST_UNCHECKED
                       : check == BST_INDETERMINATE && IsThreeState(button) ? BST_INDETERMINATE
                                                                            : BST_CHECKED;
      }
      return 0;
    case BM_GETSTATE:
      // The check state and the focus bit share the result: a checked button with the focus gives
      // 1 | 8 = 9.
      return (HasCheckState(button) ? button.check : 0) | (Windows().focus() == button.handle ? BST_FOCUS : 0);
    case BM_SETSTYLE:
      // Replaces the button's own styles in the low word and keeps the window styles in the high
      // word. The check state is not touched.
      button.style = (button.style & 0xFFFF0000u) | static_cast<DWORD>(wParam & 0xFFFF);
      return 0;
    case BM_CLICK:
      return ClickButton(button);
    default:
      return TextProcedure(button, message, wParam, lParam);
  }
}

void ClampPosition(Window& bar) {
  // std::clamp is undefined when the minimum exceeds the maximum, which happens while a range is
  // set in two steps. Going from 0..100 to 200..300 with position 50, the new minimum leaves 50
  // alone, and the new maximum then raises it to 200.
  if (bar.rangeMin <= bar.rangeMax) bar.position = std::clamp(bar.position, bar.rangeMin, bar.rangeMax);
}

LRESULT TrackBarProcedure(Window& bar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return bar.position;
    case TBM_GETRANGEMIN:
      return bar.rangeMin;
    case TBM_GETRANGEMAX:
      return bar.rangeMax;
    case TBM_SETPOS:
      bar.position = static_cast<int>(lParam);
      ClampPosition(bar);
      return 0;
    case TBM_SETRANGE:
      // Both limits share lParam, so this message reaches only 0 to 65535; the two single-limit
      // messages take a full int.
      bar.rangeMin = LOWORD(lParam);
      bar.rangeMax = HIWORD(lParam);
      ClampPosition(bar);
      return 0;
    case TBM_SETRANGEMIN:
      bar.rangeMin = static_cast<int>(lParam);
      ClampPosition(bar);
      return 0;
    case TBM_SETRANGEMAX:
      bar.rangeMax = static_cast<int>(lParam);
      ClampPosition(bar);
      return 0;
    case TBM_SETPAGESIZE: {
      // The previous size is the message's result, so it is saved before being replaced.
      const int previous = bar.pageSize;
      bar.pageSize = static_cast<int>(lParam);
      return previous;
    }
    case TBM_GETPAGESIZE:
      return bar.pageSize;
    case TBM_SETLINESIZE: {
      const int previous = bar.lineSize;
      bar.lineSize = static_cast<int>(lParam);
      return previous;
    }
    case TBM_GETLINESIZE:
      return bar.lineSize;
    default:
      return TextProcedure(bar, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ControlProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (window.kind) {
    case WindowKind::Button:
      return ButtonProcedure(window, message, wParam, lParam);
    case WindowKind::TrackBar:
      return TrackBarProcedure(window, message, wParam, lParam);
    default:
      return TextProcedure(window, message, wParam, lParam);
  }
}

LRESULT DialogDefaultProcedure(Window& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing a dialog is the same as pressing Escape.
    const HWND handle = dialog.handle;
    // Stays null if the dialog has no such control; the command is sent all the same, as in
    // DialogRunner::PressEscape.
    HWND cancel = nullptr;
    for (const HWND child : dialog.children) {
      const Window* control = Windows().Find(child);
      if (control != nullptr && control->id == IDCANCEL) cancel = child;
    }
    Dispatch(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return 0;
  }
  return TextProcedure(dialog, message, wParam, lParam);
}

}  // namespace qelui
