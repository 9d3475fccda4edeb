// A modal dialog: built from its template, run until it ends, then destroyed.
#pragma once

#include "qelplatformui_agent.h"
#include "qelplatformui_resources.h"

namespace qelui {

class DialogRunner {
 public:
  DialogRunner(const DialogTemplate& dialogTemplate, const DialogInfo& info, DLGPROC procedure);
  ~DialogRunner();
  DialogRunner(const DialogRunner&) = delete;
  DialogRunner& operator=(const DialogRunner&) = delete;

  // WM_INITDIALOG with parameter, then posted messages and the user's steps until EndDialog;
  // the dialog's result, or -1 with the last error set.
  INT_PTR Run(LPARAM parameter);

 private:
  void Build(DLGPROC procedure);
  HWND FirstTabStop() const;
  bool Ended() const;
  void DeliverPosted();
  void PressEscape();

  const DialogTemplate& template_;
  DialogInfo info_;
  HWND previousFocus_;
};

}  // namespace qelui
