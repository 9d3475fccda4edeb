// Windows, dialogs and messages of the headless user-interface layer.
// Every window lives in this process; there is no screen. Windows belong to the user-interface
// thread: call these functions from one thread at a time. A handle that names no window of the
// layer is refused (zero or null result, ERROR_INVALID_WINDOW_HANDLE) instead of crashing.
#pragma once

#include "platform_modules.h"
#include "platform_types.h"
#include "platform_ui_export.h"
#include "platform_ui_messages.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog of template name (MAKEINTRESOURCEW(id) or a name) from the resources of module
// instance, modally, with owner as its parent and procedure as its dialog procedure:
// WM_INITDIALOG (wParam: the control that gets the focus, lParam: parameter) once the controls
// exist, then the messages posted so far, then the user's actions, each delivered as Windows
// delivers it; the user here is the layer's scripted user, and a user with nothing left to do
// presses Escape (WM_COMMAND with IDCANCEL). Returns the result given to EndDialog, or -1 with the
// last error set when the template is missing (ERROR_RESOURCE_NAME_NOT_FOUND, or
// ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no dialogs or is unknown), the procedure is
// null (ERROR_INVALID_PARAMETER), the user's action named a control the dialog lacks or cannot
// take (ERROR_CONTROL_ID_NOT_FOUND), or the procedure ignored Escape when the user had nothing
// left to do (ERROR_CANCELLED; a dialog here never waits for ever). The dialog receives
// WM_DESTROY before the call returns.
WINUSERAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure,
                                          LPARAM parameter);

// Ends the modal dialog with result once the message being handled returns; FALSE for a window
// that is no running dialog.
WINUSERAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);

// Delivers a message at once and returns its result: controls answer from their own class
// (buttons, static texts, edit fields, track bars), a dialog from its dialog procedure, which
// falls back to the default handling (texts) when it returns FALSE.
WINUSERAPI LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message; a running dialog delivers the queued messages before it waits for the user.
// Messages for a window that is gone by then are dropped. FALSE for an unknown window.
WINUSERAPI BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The control id of a dialog, or null (ERROR_CONTROL_ID_NOT_FOUND).
WINUSERAPI HWND WINAPI GetDlgItem(HWND dialog, int id);
WINUSERAPI int WINAPI GetDlgCtrlID(HWND control);

// BM_SETCHECK / BM_GETCHECK on control id; FALSE or 0 for a missing control.
WINUSERAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
WINUSERAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);

// Texts of windows and of a dialog's controls, through WM_SETTEXT and WM_GETTEXT. Getting copies at
// most size - 1 characters and a terminator and returns the number copied (0 for a missing
// window, a null buffer or size 0).
WINUSERAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
WINUSERAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
WINUSERAPI BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
WINUSERAPI int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size);
WINUSERAPI int WINAPI GetWindowTextLengthW(HWND window);
// The window's text as it is, without asking the window (no WM_GETTEXT reaches its procedure).
WINUSERAPI int WINAPI InternalGetWindowText(HWND window, LPWSTR buffer, int size);

// The class name ("#32770" for dialogs, "Button", "Static", "Edit", "msctls_trackbar32" ...).
WINUSERAPI int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size);

// Keyboard focus: SetFocus returns the window that had it (null for none); null clears it.
WINUSERAPI HWND WINAPI SetFocus(HWND window);
WINUSERAPI HWND WINAPI GetFocus();

// A related window: GW_CHILD the first control of a dialog, GW_HWNDNEXT / GW_HWNDPREV the next or
// previous control of the same dialog, GW_OWNER a dialog's owner; null when there is none.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
WINUSERAPI HWND WINAPI GetWindow(HWND window, UINT relation);

// The parent of a control, or the owner of a dialog; null for none.
WINUSERAPI HWND WINAPI GetParent(HWND window);
WINUSERAPI BOOL WINAPI IsWindow(HWND window);
WINUSERAPI BOOL WINAPI EnableWindow(HWND window, BOOL enable);
WINUSERAPI BOOL WINAPI IsWindowEnabled(HWND window);

// Window values: GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_HINSTANCE, GWLP_HWNDPARENT
// (read only), and for dialogs DWLP_MSGRESULT and DWLP_USER. Setting returns the previous value.
// 0 for another index (ERROR_INVALID_INDEX); the last error is not cleared on success.
WINUSERAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
WINUSERAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// Window placement in pixels; dialog units become pixels as with the usual 8-point dialog font
// (x * 6 / 4, y * 13 / 8). GetWindowRect gives screen positions (the screen is 1920 by 1080);
// SetWindowPos and MoveWindow take screen positions for dialogs and positions within the dialog
// for controls. Windows have no frame, so window and client size agree.
WINUSERAPI BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
WINUSERAPI BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
WINUSERAPI BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
WINUSERAPI BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

#define HWND_TOP (reinterpret_cast<HWND>(0))
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
