#include "ui_user_agent.h"

#include "ui_message_queue.h"
#include "ui_window_table.h"

namespace qelui {

namespace {

// Nothing to do in dialogs (so they end by Escape) and the default button of every message box.
class IdleUser : public UserAgent {
 public:
  void DialogShown(const DialogInfo&) override {}
  StepResult NextStep(const DialogInfo&) override { return StepResult::NoneLeft; }
  void DialogEnded(const DialogInfo&, INT_PTR) override {}
  int AnswerMessageBox(const MessageBoxInfo& box) override { return box.defaultButton; }
};

IdleUser idle_user;
UserAgent* installed_agent = nullptr;

}  // namespace

void SetUserAgent(UserAgent* agent) { installed_agent = agent; }

UserAgent* GetUserAgent() { return installed_agent; }

UserAgent& CurrentUser() { return installed_agent != nullptr ? *installed_agent : idle_user; }

void ResetWindows() {
  PostedMessages().Clear();
  Windows().Clear();
}

}  // namespace qelui
