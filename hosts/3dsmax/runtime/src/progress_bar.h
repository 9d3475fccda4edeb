// The host's progress bar: what was shown, and the user's cancel.
#pragma once

#include "hostrt/progress.h"

#include <string>
#include <vector>

namespace hostrt {

// Records the events between Start and End and hands each to the observer. Code that shows
// progress polls Cancelled, which nothing here enforces.
class ProgressBar {
 public:
  bool Start(const wchar_t* title, bool showBar);
  void Update(int percent, bool showPercent, const wchar_t* stepName);
  void End();
  bool Cancelled() const;
  // An immediate cancel, in force until it is set back or the next Start.
  void SetCancel(bool cancel) { cancel_ = cancel; }

  void CancelAfter(int updates);
  void SetObserver(ProgressObserver observer) { observer_ = std::move(observer); }
  // The log runs on across several Start and End pairs until Reset.
  const std::vector<ProgressEvent>& Events() const { return events_; }
  bool Active() const { return active_; }
  void Reset();

 private:
  void Record(ProgressEvent event);
  std::vector<ProgressEvent> events_;
  ProgressObserver observer_;
  std::wstring title_;
  bool active_ = false;
  bool cancel_ = false;
  bool cancelArmed_ = false;
  // Counts active updates since CancelAfter, not since Start.
  int cancelAfter_ = 0;
  int updatesSinceRequest_ = 0;
};

}  // namespace hostrt
