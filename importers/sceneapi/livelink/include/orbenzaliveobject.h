// The object that the live-link library's entry hands out: the live scene interface and the
// query interface, both owned by it.
#pragma once

#include "livelinkobject.h"
#include "livequery.h"
#include "livescene.h"

namespace live {

class OrbenzaLiveObject : public LiveLinkObject {
 public:
  // Ends a scene in progress.
  ~OrbenzaLiveObject() override = default;
  qelScene_api* scene_api() override { return &scene_; }
  qelQuery_api* query_api() override { return &query_; }

 private:
  LiveScene scene_;
  LiveQuery query_;
};

}  // namespace live

// The library's only export. Returns a new object, owned by the caller and destroyed through its
// virtual destructor; null when it cannot be created.
#ifdef _WIN32
#define QEL_LIVE_EXPORT __declspec(dllexport)
#else
#define QEL_LIVE_EXPORT __attribute__((visibility("default")))
#endif
extern "C" QEL_LIVE_EXPORT LiveLinkObject* orbenza_live_initialize();
