// The scripted user of the headless user interface (library qelplatformui_user): tests and the
// host program queue what the user does in the dialogs to come and how message boxes are
// answered, and observe everything shown. Process-wide; call from the user-interface thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform_ui.h"
#endif

// The export macro of the scripted user's library (built with hidden visibility).
#ifndef QELPLATFORMUI_USER_API
#if defined(_WIN32) && defined(qelplatformui_user_EXPORTS)
#define QELPLATFORMUI_USER_API __declspec(dllexport)
#elif defined(_WIN32)
#define QELPLATFORMUI_USER_API __declspec(dllimport)
#else
#define QELPLATFORMUI_USER_API __attribute__((visibility("default")))
#endif
#endif

namespace qelui {

// A control as the user sees it.
struct ControlState {
  int id = 0;
  std::wstring className;  // "Button", "Static", "Edit", "msctls_trackbar32" ...
  std::wstring text;
  DWORD style = 0;
  bool enabled = true;
  UINT check = BST_UNCHECKED;  // buttons: BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE
  int position = 0;            // track bars
  int rangeMin = 0;
  int rangeMax = 0;
};

enum class EventKind {
  DialogOpened,  // after WM_INITDIALOG and the posted messages; controls: all of the dialog's
  DialogEnded,   // result: what DialogBoxParamW returns
  MessageBox,    // owner, caption, text, style; result: the button pressed
  ControlRead,   // a read step; controls: the control read
  Error          // a step the dialog could not take; text names the control and the dialog
};

struct Event {
  EventKind kind = EventKind::Error;
  HWND window = nullptr;  // the dialog
  HWND owner = nullptr;   // the dialog's or message box's owner
  int templateId = 0;     // the dialog's template id (0 for a named template)
  std::wstring caption;   // the dialog's caption or the box's caption
  std::wstring text;      // the box's text or the error
  UINT style = 0;         // the box's style or the dialog's style
  INT_PTR result = 0;
  std::vector<ControlState> controls;
};

using Observer = std::function<void(const Event&)>;

// Steps for the dialogs to come, taken in order: a dialog takes steps until it ends, and the
// rest wait for the next dialog. When a running dialog finds no step left, the user presses
// Escape (WM_COMMAND with IDCANCEL). A step naming a control the dialog lacks, or one of the
// wrong kind, ends the dialog with -1 and is reported as an Error event and by LastError().
QELPLATFORMUI_USER_API void QueueCheck(int controlId, bool checked);     // a click when the box is not so already
QELPLATFORMUI_USER_API void QueueTrackBar(int controlId, int position);  // a drag to the position, kept in the range
QELPLATFORMUI_USER_API void QueueText(int controlId, const std::wstring& text);  // EN_CHANGE for an edit field
QELPLATFORMUI_USER_API void QueuePress(int controlId);  // a click of the button (IDOK, IDCANCEL ...)
QELPLATFORMUI_USER_API void QueueRead(int controlId);   // a ControlRead event with the control's state

// Answers for the message boxes to come, in order (the id of a button of the box); a box with no
// answer queued, or whose answer is not one of its buttons, gets its default button.
QELPLATFORMUI_USER_API void QueueMessageBoxAnswer(int result = IDOK);

QELPLATFORMUI_USER_API std::size_t PendingSteps();
QELPLATFORMUI_USER_API std::size_t PendingAnswers();

// Called with every event as it happens (null: none).
QELPLATFORMUI_USER_API void SetObserver(Observer observer);
// Everything shown since the last Reset, in order.
QELPLATFORMUI_USER_API const std::vector<Event>& Events();
// The text of the last Error event; empty when there was none.
QELPLATFORMUI_USER_API std::wstring LastError();

// One line describing the event, for the host program to print.
QELPLATFORMUI_USER_API std::wstring Describe(const Event& event);

// Forgets steps, answers, events, the observer and the error, and destroys any window left.
QELPLATFORMUI_USER_API void Reset();

}  // namespace qelui
