#include "ui_message_queue.h"

#include "ui_controls.h"
#include "ui_window_table.h"

namespace qelui {

namespace {

MessageQueue posted_messages;

// Messages whose result is the dialog procedure's own return value rather than DWLP_MSGRESULT.
bool ReturnsProcedureResult(UINT message) {
  return message == WM_INITDIALOG || (message >= 0x0132 && message <= 0x0138);
}

}  // namespace

MessageQueue& PostedMessages() { return posted_messages; }

LRESULT Dispatch(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Windows().Find(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window->kind != WindowKind::Dialog || window->procedure == nullptr) {
    return ControlProcedure(*window, message, wParam, lParam);
  }
  const DLGPROC procedure = window->procedure;
  const INT_PTR handled = procedure(handle, message, wParam, lParam);
  // The procedure may have ended or reset everything; look the dialog up again.
  window = Windows().Find(handle);
  if (window == nullptr) return handled;
  if (handled != FALSE) return ReturnsProcedureResult(message) ? handled : window->messageResult;
  return DialogDefaultProcedure(*window, message, wParam, lParam);
}

}  // namespace qelui
