// One request and its reply with renderer instances on this machine, with many at once.
#pragma once

#include "livesocket.h"

#include <string>
#include <vector>

namespace live {

struct ExchangeResult {
  std::size_t target = 0;  // index into the targets
  bool ok = false;         // an OK reply rather than an ERROR one
  std::string payload;
};

// Sends the request line to every target and collects the replies, all in parallel, so that the
// whole exchange ends by the deadline however many targets are silent. Targets that refuse,
// never answer, answer with anything but a complete reply of the protocol, or close early are
// left out. The results follow the order of the targets.
std::vector<ExchangeResult> exchange(const std::vector<LoopbackAddress>& targets, const std::string& request,
                                     Clock::time_point deadline);

}  // namespace live
