// The host's save dialog, answered from a queue that the control API fills.
#pragma once

#include "hostrt/save_dialog.h"
#include "strclass.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hostrt {

class SaveDialog {
 public:
  bool Show(HWND parent, const MSTR& title, MSTR& filename, MSTR& initialDir, FilterList& filters);
  void QueueAnswer(std::optional<std::wstring> answer) { answers_.push_back(std::move(answer)); }
  const std::vector<SaveDialogCall>& Calls() const { return calls_; }
  std::size_t PendingAnswers() const { return answers_.size(); }
  void Reset();

 private:
  std::deque<std::optional<std::wstring>> answers_;
  std::vector<SaveDialogCall> calls_;
};

}  // namespace hostrt
