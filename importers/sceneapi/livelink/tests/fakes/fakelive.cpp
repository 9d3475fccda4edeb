// Stand-ins for the renderer's live-link library, for tests of the loader and the sink, built as
// several libraries from this one source:
//   FAKE_ENTRY 0: no entry at all; 1: an entry that returns null; 2: an entry with an object.
//   FAKE_TAG: the text its query interface lists as instances, so a test sees which file loaded.
//   FAKE_SCENE 0: the object has no scene interface; 1: a scene interface that discards.
#include "livelinkobject.h"
#include "nullapi.h"

#ifdef _WIN32
#define FAKE_EXPORT __declspec(dllexport)
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#endif

#if FAKE_ENTRY == 2
namespace {

class TaggedQuery : public qelQuery_api {
 public:
  const char* instances_xml() override { return FAKE_TAG; }
  bool select_instance(std::int64_t) override { return false; }
  bool reserved_3() override { return false; }
  bool release_instance() override { return false; }
  bool reserved_5() override { return false; }
  bool reserved_6() override { return false; }
  const char* scene_xml() override { return nullptr; }
};

class FakeObject : public LiveLinkObject {
 public:
  qelScene_api* scene_api() override { return FAKE_SCENE ? &scene_ : nullptr; }
  qelQuery_api* query_api() override { return &query_; }

 private:
  NullApi scene_;
  TaggedQuery query_;
};

}  // namespace
#endif

#if FAKE_ENTRY != 0
extern "C" FAKE_EXPORT LiveLinkObject* orbenza_live_initialize() {
#if FAKE_ENTRY == 2
  return new FakeObject();
#else
  return nullptr;
#endif
}
#else
// Something to export, so that the library is a valid one without the entry.
extern "C" FAKE_EXPORT int fake_live_without_entry() { return 0; }
#endif
