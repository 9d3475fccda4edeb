// Messages posted to the layer's windows, delivered in the order they were posted.
#pragma once

#include <deque>

#include "platform_ui.h"

namespace qelui {

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageQueue {
 public:
  void Post(const PostedMessage& message) { messages_.push_back(message); }
  // Delivers every message queued, also those posted while delivering, until the queue is
  // empty or stop() becomes true; messages for windows that are gone are dropped.
  template <typename Stop>
  void DeliverAll(Stop stop);
  void Clear() { messages_.clear(); }

 private:
  std::deque<PostedMessage> messages_;
};

MessageQueue& PostedMessages();

// Delivers one message to its window's procedure (see SendMessageW).
LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

template <typename Stop>
void MessageQueue::DeliverAll(Stop stop) {
  while (!messages_.empty() && !stop()) {
    const PostedMessage next = messages_.front();
    messages_.pop_front();
    Dispatch(next.window, next.message, next.wParam, next.lParam);
  }
}

}  // namespace qelui
