// Observing the host's progress bar and playing the user's cancel.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hostrt {

struct ProgressEvent {
  enum Kind { Start, Update, End } kind;
  std::wstring title;        // Start: the bar's title
  int percent = 0;           // Update
  bool showPercent = false;  // Update
  std::wstring stepName;     // Update: the step name given, empty for none
};

using ProgressObserver = std::function<void(const ProgressEvent&)>;

// Every start, update and end since the last reset, in order.
const std::vector<ProgressEvent>& ProgressEvents();
bool ProgressActive();
// Called at every event (for example to draw the bar); an empty function removes it.
void SetProgressObserver(ProgressObserver observer);
// The user presses Cancel once `updates` more updates have been shown (0: at once); the request
// stays until reset and survives a new ProgressStart.
void RequestCancelAfter(int updates);

}  // namespace hostrt
