// Notifications: the registry and the SDK's free functions over it.
#include "notifications.h"

#include "core_interface.h"
#include "hostrt/notifications.h"
#include "path_separator.h"

#include <algorithm>

namespace hostrt {

bool Notifications::Registered(const Entry& entry) const {
  return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

int Notifications::Register(NOTIFYPROC proc, void* param, int code) {
  if (proc == nullptr) return FALSE;
  Entry entry{proc, param, code};
  // Registering the same function, parameter and code again succeeds without a second entry, so
  // the function runs once per broadcast and one Unregister removes it.
  if (!Registered(entry)) entries_.push_back(entry);
  return TRUE;
}

int Notifications::Unregister(NOTIFYPROC proc, void* param, int code) {
  auto found = std::find(entries_.begin(), entries_.end(), Entry{proc, param, code});
  if (found == entries_.end()) return FALSE;
  entries_.erase(found);
  return TRUE;
}

int Notifications::Unregister(NOTIFYPROC proc, void* param) {
  // Drops the pair under every code it was registered for; the order of the remaining entries is
  // kept.
  auto first = std::remove_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.proc == proc && e.param == param; });
  bool any = first != entries_.end();
  entries_.erase(first, entries_.end());
  return any ? TRUE : FALSE;
}

void Notifications::Broadcast(int code, void* callParam) {
  // A function may register or unregister others while it runs: walk a copy and skip the gone.
  std::vector<Entry> snapshot;
  for (const Entry& e : entries_) {
    if (e.code == code) snapshot.push_back(e);
  }
  for (const Entry& e : snapshot) {
    // Looked up again before each call, as an earlier function may have removed this entry. One
    // registered during the broadcast is not in the copy and waits for the next.
    if (!Registered(e)) continue;
    // Built anew per call, so changes a function makes to the structure do not reach the next one.
    NotifyInfo info;
    info.intcode = code;
    info.callParam = callParam;
    e.proc(e.param, &info);
  }
}

int Notifications::Count(int code) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.code == code; }));
}

void SendMenuNotification(int code) {
  CoreInterface& core = CoreInterface::Instance();
  std::wstring& path = core.MenuFilePath();
  if (path.empty()) {
    path = core.GetDir(APP_UI_DIR);
    if (!path.empty() && path.back() != hostrt::kPathSeparator) path += hostrt::kPathSeparator;
    path += L"MaxMenus.mnux";
  }
  core.Notifier().Broadcast(code, const_cast<wchar_t*>(path.c_str()));
}

// Setting an empty path makes the next SendMenuNotification build the default again.
void SetMenuFilePath(const std::wstring& path) { CoreInterface::Instance().MenuFilePath() = path; }

int NotificationCount(int code) { return CoreInterface::Instance().Notifier().Count(code); }

}  // namespace hostrt

int RegisterNotification(NOTIFYPROC proc, void* param, int code) {
  return hostrt::CoreInterface::Instance().Notifier().Register(proc, param, code);
}

int UnRegisterNotification(NOTIFYPROC proc, void* param, int code) {
  return hostrt::CoreInterface::Instance().Notifier().Unregister(proc, param, code);
}

int UnRegisterNotification(NOTIFYPROC proc, void* param) {
  return hostrt::CoreInterface::Instance().Notifier().Unregister(proc, param);
}

// Functions called through this form find a null callParam.
void BroadcastNotification(int code) { hostrt::CoreInterface::Instance().Notifier().Broadcast(code, nullptr); }

void BroadcastNotification(int code, void* callParam) {
  hostrt::CoreInterface::Instance().Notifier().Broadcast(code, callParam);
}
