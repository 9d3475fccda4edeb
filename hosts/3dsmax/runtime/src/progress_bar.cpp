// The progress bar.
#include "progress_bar.h"

#include "core_interface.h"

namespace hostrt {

// Keeps a log of progress events and simulates a user's cancel after a set number of updates.
// Start, Update and End each build an event and pass it to Record, which stores it before the
// observer sees it. Updates and ends outside an active run are ignored.
void ProgressBar::Record(ProgressEvent event) {
  events_.push_back(event);
  if (observer_) observer_(events_.back());
}

// A cancel armed by CancelAfter before the run survives Start, and so does its update count.
bool ProgressBar::Start(const wchar_t* title, bool showBar) {
  (void)showBar;
  active_ = true;
  cancel_ = false;
  title_ = title != nullptr ? title : L"";
  ProgressEvent event{ProgressEvent::Start, title_, 0, false, std::wstring()};
  Record(event);
  return true;
}

void ProgressBar::Update(int percent, bool showPercent, const wchar_t* stepName) {
  if (!active_) return;
  // Counted before Record, so an observer that asks Cancelled already sees this update included.
  if (cancelArmed_) ++updatesSinceRequest_;
  ProgressEvent event{ProgressEvent::Update, title_, percent, showPercent, stepName != nullptr ? stepName : L""};
  Record(event);
}

void ProgressBar::End() {
  if (!active_) return;
  // Cleared first, so the observer finds the bar inactive during the End event.
  active_ = false;
  ProgressEvent event{ProgressEvent::End, title_, 0, false, std::wstring()};
  Record(event);
}

// After CancelAfter(2) the first update leaves this false and the second makes it true;
// CancelAfter(0) makes it true at once.
bool ProgressBar::Cancelled() const { return cancel_ || (cancelArmed_ && updatesSinceRequest_ >= cancelAfter_); }

void ProgressBar::CancelAfter(int updates) {
  cancelArmed_ = true;
  cancelAfter_ = updates < 0 ? 0 : updates;
  updatesSinceRequest_ = 0;
}

// Drops the observer without sending it an End event.
void ProgressBar::Reset() {
  events_.clear();
  observer_ = nullptr;
  title_.clear();
  active_ = false;
  cancel_ = false;
  cancelArmed_ = false;
  cancelAfter_ = 0;
  updatesSinceRequest_ = 0;
}

const std::vector<ProgressEvent>& ProgressEvents() { return CoreInterface::Instance().Progress().Events(); }
bool ProgressActive() { return CoreInterface::Instance().Progress().Active(); }
void SetProgressObserver(ProgressObserver observer) {
  CoreInterface::Instance().Progress().SetObserver(std::move(observer));
}
void RequestCancelAfter(int updates) { CoreInterface::Instance().Progress().CancelAfter(updates); }

}  // namespace hostrt
