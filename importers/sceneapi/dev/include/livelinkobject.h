// What the renderer's live-link library hands out through its entry orbenza_live_initialize: one
// object holding the live scene interface and the query interface of the running instances.
//
// The order of the operations is a binary contract between the library and the loader: never add,
// remove or reorder an operation.
#pragma once

#include <cstdint>

class qelScene_api;

// Questions about the running renderer instances. Owned by the LiveLinkObject: never deleted
// through this interface (the destructor is protected and not virtual, so the seven operations
// fill the table from its first entry on).
class qelQuery_api {
 public:
  // Narrow XML text of the running instances: a root element with one child element per
  // instance, each holding "version_major", "version_minor", "process_id" and "livelink_port".
  // Null when none runs. The text stays the library's and is valid until the next call.
  virtual const char* instances_xml() = 0;  // 1st
  // Selects the instance of that process id from the last list; false when it is not listed.
  virtual bool select_instance(std::int64_t process_id) = 0;  // 2nd
  // Reserved; returns false.
  virtual bool reserved_3() = 0;  // 3rd
  // Ends a selection; true when one was held.
  virtual bool release_instance() = 0;  // 4th
  // Reserved; return false.
  virtual bool reserved_5() = 0;  // 5th
  virtual bool reserved_6() = 0;  // 6th
  // Narrow XML text of the selected instance's scene, as the instance sent it (it may be
  // malformed); null without a selection or when the instance gave no answer. Valid until the
  // next call.
  virtual const char* scene_xml() = 0;  // 7th

 protected:
  ~qelQuery_api() = default;
};

class LiveLinkObject {
 public:
  // The loader destroys the object through this when it releases the library.
  virtual ~LiveLinkObject() = default;
  // The live scene interface, owned by the object; null when it is missing.
  virtual qelScene_api* scene_api() = 0;
  // The query interface, owned by the object; null when it is missing.
  virtual qelQuery_api* query_api() = 0;
};

// The library's entry: no arguments; the object, or null on failure.
extern "C" {
typedef LiveLinkObject* (*orbenza_live_initialize_fn)();
}
