// The Win32 window functions over the layer's window table.
#include "platform_ui_windows.h"

#include <algorithm>

#include "ui_controls.h"
#include "ui_message_queue.h"
#include "ui_window_table.h"

namespace {

// Lookup shared by the functions below: an unknown handle sets the last error here, so callers
// only return their failure value. Code that must leave the last error alone asks the table
// directly.
qelui::Window* FindWindow(HWND handle) {
  qelui::Window* window = qelui::Windows().Find(handle);
  if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// The screen position of a window's top left corner.
POINT Origin(const qelui::Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  // A control's rectangle is relative to its dialog, so the dialog's corner is added: a control at
  // (10, 20) in a dialog at (100, 50) lies at (110, 70). A dialog's rectangle is already in screen
  // pixels, and its parent is only its owner, so nothing is added.
  if (window.kind != qelui::WindowKind::Dialog) {
    if (const qelui::Window* parent = qelui::Windows().Find(window.parent)) {
      origin.x += parent->rect.left;
      origin.y += parent->rect.top;
    }
  }
  return origin;
}

// Copies a text of a window (its text or its class name) into a buffer of `size` characters,
// cut to fit and always terminated; returns the characters copied, 0 for an unknown window.
int CopyWindowString(HWND window, std::wstring qelui::Window::*field, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Terminated before the lookup, so an unknown window leaves an empty string in the buffer.
  buffer[0] = L'\0';
  const qelui::Window* found = FindWindow(window);
  if (found == nullptr) return 0;
  const std::wstring& text = found->*field;
  // One character is reserved for the terminator: "Hello" into a buffer of 4 becomes "Hel" and
  // returns 3.
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  text.copy(buffer, count);
  buffer[count] = L'\0';
  return static_cast<int>(count);
}

}  // namespace

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return qelui::Dispatch(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handle is checked when posting, but the window may be gone by the time of delivery;
  // Dispatch looks it up again then.
  if (FindWindow(window) == nullptr) return FALSE;
  qelui::PostedMessages().Post({window, message, wParam, lParam});
  return TRUE;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  qelui::Window* window = FindWindow(dialog);
  if (window == nullptr || window->kind != qelui::WindowKind::Dialog) return FALSE;
  // Only marks the dialog and stores its result. The window stays in the table, so a dialog
  // procedure that calls this can go on using its handle until the dialog is destroyed.
  window->ended = true;
  window->result = result;
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  const qelui::Window* window = FindWindow(dialog);
  if (window == nullptr) return nullptr;
  // Searches direct children in their stored order, so when several controls share an id the first
  // one wins.
  for (const HWND child : window->children) {
    const qelui::Window* control = qelui::Windows().Find(child);
    if (control != nullptr && control->id == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
  const qelui::Window* window = FindWindow(control);
  return window != nullptr && window->kind != qelui::WindowKind::Dialog ? window->id : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  // Sent as a message so that the control's own class decides what checking means. The message's
  // result is ignored: TRUE says only that the control exists.
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  // A missing control gives 0, the same value as BST_UNCHECKED; only the last error set by
  // GetDlgItem tells them apart.
  return control != nullptr ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // Emptied here as well, because GetWindowTextW is not reached when the control is missing and
  // the caller would otherwise read old contents.
  if (buffer != nullptr && size > 0) buffer[0] = L'\0';
  const HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  if (FindWindow(window) == nullptr) return FALSE;
  // Goes through Dispatch, so a dialog's procedure sees WM_SETTEXT first. If it handles the
  // message, the value it left in DWLP_MSGRESULT decides between TRUE and FALSE.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied before sending, so the caller still gets a terminated string if a dialog procedure
  // handles WM_GETTEXT without writing to the buffer.
  buffer[0] = L'\0';
  if (FindWindow(window) == nullptr) return 0;
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND window) {
  if (FindWindow(window) == nullptr) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

int WINAPI InternalGetWindowText(HWND window, LPWSTR buffer, int size) {
  // Reads the stored text directly, without WM_GETTEXT, so a dialog procedure cannot change the
  // answer as it can for GetWindowTextW.
  return CopyWindowString(window, &qelui::Window::text, buffer, size);
}

int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size) {
  return CopyWindowString(window, &qelui::Window::className, buffer, size);
}

HWND WINAPI SetFocus(HWND window) {
  const HWND previous = qelui::Windows().focus();
  // Null is allowed and clears the focus; an unknown handle fails and leaves the focus where it
  // was. A null result can therefore also mean that nothing had the focus before.
  if (window != nullptr && FindWindow(window) == nullptr) return nullptr;
  qelui::Windows().set_focus(window);
  return previous;
}

HWND WINAPI GetFocus() { return qelui::Windows().focus(); }

HWND WINAPI GetParent(HWND window) {
  const qelui::Window* found = FindWindow(window);
  return found != nullptr ? found->parent : nullptr;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  const qelui::Window* found = FindWindow(window);
  if (found == nullptr) return nullptr;
  // Child and owner are answered before the sibling lookup, because they also apply to dialogs,
  // which have no siblings here.
  if (relation == GW_CHILD) return found->children.empty() ? nullptr : found->children.front();
  if (relation == GW_OWNER) return found->kind == qelui::WindowKind::Dialog ? found->parent : nullptr;
  const qelui::Window* parent = qelui::Windows().Find(found->parent);
  if (found->kind == qelui::WindowKind::Dialog || parent == nullptr) return nullptr;
  const std::vector<HWND>& siblings = parent->children;
  // WindowTable::Create adds a control to its parent's children, so the list holds at least this
  // window and front() and back() have something to return. With children A, B, C, the next of B
  // is C and the next of C is null.
  const auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
      return at != siblings.begin() ? *(at - 1) : nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL WINAPI IsWindow(HWND window) { return qelui::Windows().Find(window) != nullptr ? TRUE : FALSE; }

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  qelui::Window* found = FindWindow(window);
  if (found == nullptr) return FALSE;
  const BOOL wasDisabled = found->enabled ? FALSE : TRUE;
  found->enabled = enable != FALSE;
  // The flag and the WS_DISABLED bit describe the same state and must change together;
  // SetWindowLongPtrW does the reverse when the style is written.
  found->style = found->enabled ? (found->style & ~static_cast<DWORD>(WS_DISABLED)) : (found->style | WS_DISABLED);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  const qelui::Window* found = FindWindow(window);
  return found != nullptr && found->enabled ? TRUE : FALSE;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) {
  const qelui::Window* found = FindWindow(window);
  if (found == nullptr) return 0;
  const bool dialog = found->kind == qelui::WindowKind::Dialog;
  switch (index) {
    case GWLP_USERDATA:
      return found->userData;
    case GWLP_ID:
      return found->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(found->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(found->exStyle);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(found->module);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(found->parent);
    // The DWLP indexes exist only for dialogs; for a control they fall through to the invalid
    // index error.
    case DWLP_MSGRESULT:
      if (dialog) return found->messageResult;
      break;
    case DWLP_DLGPROC:
      if (dialog) return reinterpret_cast<LONG_PTR>(found->procedure);
      break;
    case DWLP_USER:
      if (dialog) return found->dialogUser;
      break;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_INDEX);
  // 0 can also be a stored value, and success does not clear the last error, so a caller who must
  // tell them apart has to reset it before the call.
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  qelui::Window* found = FindWindow(window);
  if (found == nullptr) return 0;
  const bool dialog = found->kind == qelui::WindowKind::Dialog;
  LONG_PTR* slot = nullptr;
  switch (index) {
    case GWLP_USERDATA:
      slot = &found->userData;
      break;
    // This is how a dialog procedure hands back a message's result: Dispatch returns this field
    // when the procedure reports most messages as handled.
    case DWLP_MSGRESULT:
      if (dialog) slot = &found->messageResult;
      break;
    case DWLP_USER:
      if (dialog) slot = &found->dialogUser;
      break;
    // The id and the two styles are narrower than LONG_PTR, so they cannot be reached through slot
    // and are converted one by one.
    case GWLP_ID: {
      const LONG_PTR previous = found->id;
      found->id = static_cast<int>(value);
      return previous;
    }
    case GWL_STYLE: {
      const LONG_PTR previous = static_cast<LONG_PTR>(found->style);
      found->style = static_cast<DWORD>(value);
      // Keeps the flag that IsWindowEnabled reads in step with the new style.
      found->enabled = (found->style & WS_DISABLED) == 0;
      return previous;
    }
    case GWL_EXSTYLE: {
      const LONG_PTR previous = static_cast<LONG_PTR>(found->exStyle);
      found->exStyle = static_cast<DWORD>(value);
      return previous;
    }
    default:
      break;
  }
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const LONG_PTR previous = *slot;
  *slot = value;
  return previous;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  const qelui::Window* found = FindWindow(window);
  if (found == nullptr || rect == nullptr) return FALSE;
  const POINT origin = Origin(*found);
  *rect = {origin.x, origin.y, origin.x + (found->rect.right - found->rect.left),
           origin.y + (found->rect.bottom - found->rect.top)};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  const qelui::Window* found = FindWindow(window);
  // The whole window counts as client area: no border or caption is subtracted, so the size equals
  // that of GetWindowRect.
  if (found == nullptr || rect == nullptr) return FALSE;
  *rect = {0, 0, found->rect.right - found->rect.left, found->rect.bottom - found->rect.top};
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  qelui::Window* found = FindWindow(window);
  if (found == nullptr) return FALSE;
  RECT& rect = found->rect;
  // The size is taken before the corner moves, because rect is the stored rectangle itself. With
  // left 10 and right 60, a move to x = 30 under SWP_NOSIZE keeps the width of 50 and ends at
  // right 80; measured after the move it would be 30.
  const LONG width = (flags & SWP_NOSIZE) != 0 ? rect.right - rect.left : cx;
  const LONG height = (flags & SWP_NOSIZE) != 0 ? rect.bottom - rect.top : cy;
  if ((flags & SWP_NOMOVE) == 0) {
    rect.left = x;
    rect.top = y;
  }
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  // SetWindowPos ignores stacking order, and the repaint argument is unused, so this only stores
  // the new rectangle.
  return SetWindowPos(window, HWND_TOP, x, y, width, height, SWP_NOZORDER);
}
