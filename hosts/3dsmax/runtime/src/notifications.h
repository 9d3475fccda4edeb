// The notification registry behind RegisterNotification and BroadcastNotification.
#pragma once

#include "notify.h"

#include <vector>

namespace hostrt {

class Notifications {
 public:
  int Register(NOTIFYPROC proc, void* param, int code);
  int Unregister(NOTIFYPROC proc, void* param, int code);
  int Unregister(NOTIFYPROC proc, void* param);
  // Calls the functions registered for code; one that is unregistered meanwhile is skipped.
  void Broadcast(int code, void* callParam);
  int Count(int code) const;
  void Reset() { entries_.clear(); }

 private:
  struct Entry {
    NOTIFYPROC proc;
    void* param;
    int code;
    bool operator==(const Entry& other) const {
      return proc == other.proc && param == other.param && code == other.code;
    }
  };
  bool Registered(const Entry& entry) const;
  std::vector<Entry> entries_;
};

}  // namespace hostrt
