// The agent that plays the queued steps and answers, and records what was shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "qelplatformui_agent.h"
#include "qelplatformui_user.h"

namespace qelui {

struct UserStep {
  enum class Kind { Check, TrackBar, Text, Press, Read };
  Kind kind;
  int controlId;
  bool checked;
  int position;
  std::wstring text;
};

class ScriptedUser : public UserAgent {
 public:
  void Queue(UserStep step) { steps_.push_back(std::move(step)); }
  void QueueAnswer(int result) { answers_.push_back(result); }
  std::size_t PendingSteps() const { return steps_.size(); }
  std::size_t PendingAnswers() const { return answers_.size(); }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  const std::vector<Event>& Events() const { return events_; }
  const std::wstring& LastError() const { return lastError_; }
  void Reset();

  void DialogShown(const DialogInfo& dialog) override;
  StepResult NextStep(const DialogInfo& dialog) override;
  void DialogEnded(const DialogInfo& dialog, INT_PTR result) override;
  int AnswerMessageBox(const MessageBoxInfo& box) override;

 private:
  Event DialogEvent(EventKind kind, const DialogInfo& dialog) const;
  void Record(Event event);
  StepResult Fail(const DialogInfo& dialog, const std::wstring& problem);
  StepResult Perform(const DialogInfo& dialog, const UserStep& step, HWND control);

  std::deque<UserStep> steps_;
  std::deque<int> answers_;
  Observer observer_;
  std::vector<Event> events_;
  std::wstring lastError_;
};

// The one scripted user of the process, installed as the layer's agent while the library is loaded.
ScriptedUser& TheScriptedUser();

// The state of a control as the user sees it.
ControlState ReadControlState(HWND control);

// How the user names a dialog in messages: dialog 116 "Caption".
std::wstring DialogName(const DialogInfo& dialog);

}  // namespace qelui
