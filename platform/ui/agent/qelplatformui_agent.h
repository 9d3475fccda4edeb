// The seam between the headless user-interface layer and whoever plays the user (the scripted
// user of qelplatformui_user). Without an agent, dialogs end at once as by Escape and message
// boxes get their default button.
#pragma once

#include <cstddef>

#ifdef _WIN32
// On Windows the real user32 runs the dialogs, and the scripted user's own library drives them.
#include <windows.h>
#define QELUI_AGENT_API
#else
#include "platform_ui.h"
#define QELUI_AGENT_API WINUSERAPI
#endif

namespace qelui {

struct DialogInfo {
  HWND dialog;
  HWND owner;
  HINSTANCE module;
  int templateId;               // 0 for a named template
  const wchar_t* templateName;  // null for a numbered template
};

enum class StepResult {
  Done,      // the agent acted on the dialog
  NoneLeft,  // nothing more to do: the user presses Escape
  Failed     // the action was impossible: the dialog ends with -1 (ERROR_CONTROL_ID_NOT_FOUND)
};

struct MessageBoxInfo {
  HWND owner;
  const wchar_t* text;
  const wchar_t* caption;
  UINT style;
  const int* buttons;  // the ids of the box's buttons, left to right
  std::size_t buttonCount;
  int defaultButton;
};

class UserAgent {
 public:
  virtual ~UserAgent() = default;
  // The dialog is up: WM_INITDIALOG and the messages posted by then were delivered.
  virtual void DialogShown(const DialogInfo& dialog) = 0;
  virtual StepResult NextStep(const DialogInfo& dialog) = 0;
  virtual void DialogEnded(const DialogInfo& dialog, INT_PTR result) = 0;
  // The id of the button pressed; an id that is not one of the box's buttons means the default.
  virtual int AnswerMessageBox(const MessageBoxInfo& box) = 0;
};

// Installs the agent (null: none); the caller keeps it alive while installed.
QELUI_AGENT_API void SetUserAgent(UserAgent* agent);
QELUI_AGENT_API UserAgent* GetUserAgent();

// Destroys every window left and drops the queued messages (between tests).
QELUI_AGENT_API void ResetWindows();

}  // namespace qelui
