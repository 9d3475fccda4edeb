// The live-link sink: links the scene wrapper to a running renderer instead of a file.
//
// On its first create_api it asks the renderer's query interface which instances run, chooses
// one by the name of the scene it shows and by its major, starts the renderer when none is
// suitable and looks again after each pause, then connects the live scene interface to the
// chosen instance's port. Nothing here throws: every failure leaves its text in last_error and
// makes create_api return null.
//
// What the sink makes of the renderer's XML texts (they come from another program and are taken
// as untrusted):
// - An instance list that does not parse or has no root element lists no instance.
// - An instance entry that lacks one of "version_major", "version_minor", "process_id" and
//   "livelink_port", or whose element has no text as its first child, is passed over; so is an
//   entry outside the accepted majors. Numbers are read as decimal text: leading blanks
//   skipped, an optional sign, digits up to the first other character, 0 without digits, and
//   values beyond the 32-bit range held at its nearest end.
// - A scene text that does not parse or has no root element counts as neither empty nor
//   matching the scene name; the instance can still be used as "any instance".
// - XML nested deeper than the parser's limit does not parse; the searches below walk without
//   recursion, so no text can exhaust the stack.
//
// When the chosen instance has no port of its own, the registered range is tried port by port
// from its first to its last, limited to 1 to 65535, so that an absurd range cannot stall the host.
//
// The sink unloads the live-link library when it closes a connected link: only one connected
// sink may exist at a time in a process, as the plug-in uses it (one per action).
#pragma once

#include "lightfactory.h"

#include <cstdint>
#include <string>
#include <vector>

class qelQuery_api;
class qelScene_api;

namespace tinyxml2 {
class XMLElement;
}

namespace qel {

// One running renderer instance; a major of 0 stands for no instance.
struct InstanceInfo {
  int version_major = 0;
  int version_minor = 0;
  std::int64_t process_id = 0;
  int live_link_port = 0;
};

class RepeatLinkFactory : public LightFactory {
 public:
  // retries 30, retry_sleep 1000 ms, majors 7 to 20, no scene name, use any instance off, id 1.
  RepeatLinkFactory();
  // close, then the fields go.
  ~RepeatLinkFactory() override;
  RepeatLinkFactory(const RepeatLinkFactory&) = delete;
  RepeatLinkFactory& operator=(const RepeatLinkFactory&) = delete;

  // The accepted majors, both ends included; a range with max below min accepts none.
  void set_version_range(int min, int max);
  void set_scene_name(const std::string& name);
  void set_use_any_instance(bool use_any);
  void set_id(int id);
  // After a launch at most retries - 1 scans are made (none for 1 or less).
  void set_retries(int retries);
  // Pause after each scan after a launch, in milliseconds; 0 or less pauses not at all.
  void set_retry_sleep(int milliseconds);

  bool matched_by_name() const { return matched_by_name_; }
  std::string last_error() const { return last_error_; }
  // The instance the live interface is connected to, as the instance list described it: the
  // zero record while not connected, and when the link was made through the registered port
  // range, where which instance answered is not known.
  InstanceInfo connected_instance() const { return connected_; }
  // Whether the connected instance showed an empty scene when it was chosen (false while
  // connected_instance is the zero record).
  bool connected_scene_empty() const { return connected_scene_empty_; }

  // True when a suitable instance runs now. Without a query interface the last error becomes
  // "Could not get a query api. Please check your Orbenza installation.\n".
  bool instance_available();
  // False without a live interface, else the interface's link_request with the three values.
  bool link_request(std::uint64_t a, std::uint64_t b, std::uint64_t c);

  // Connects on the first call and returns the live interface; null when the link cannot be
  // made, with "Failed to connect. " and the reason in last_error. A later call tries the whole
  // connection again; once connected, every call returns the same interface.
  qelScene_api* create_api() override;
  // A live scene has no file header: does nothing.
  void begin_scene(qelSceneapi_oo* wrapper) override;
  // With a live interface: disconnects it, releases the live-link library and drops the
  // interface. Without one it does nothing. A closed sink can connect again. When the renderer
  // did not confirm the whole scene (it died, cut the link or stopped reading), last_error
  // becomes "The link to the renderer was lost before it received the whole scene.".
  void close() override;

  // The running instances within the accepted majors, in the order listed (see above for
  // entries that are passed over). A null list is empty.
  std::vector<InstanceInfo> list_instances(qelQuery_api& query);
  // The preferred instance: one showing the named scene, else any instance (when allowed),
  // else one with an empty scene; within each the highest major, and among equal majors the
  // first listed. Instances whose port is negative or that refuse the selection are passed
  // over. Sets matched_by_name, and whether the chosen instance's scene was empty. The zero
  // record when none fits.
  InstanceInfo choose_instance(qelQuery_api& query);

 private:
  bool connect();
  InstanceInfo find_or_launch_instance(qelQuery_api& query);
  bool connect_scene_api(const InstanceInfo& instance);

  int retries_ = 30;
  int retry_sleep_ = 1000;
  qelScene_api* api_ = nullptr;
  int min_major_ = 7;
  int max_major_ = 20;
  std::string scene_name_;
  bool use_any_instance_ = false;
  bool matched_by_name_ = false;
  std::string last_error_;
  int id_ = 1;
  bool chosen_scene_empty_ = false;
  InstanceInfo connected_;
  bool connected_scene_empty_ = false;
};

// The element itself when its name is `name`, else the first match among its descendants in
// document order (depth first); null when there is none or the element is null.
const tinyxml2::XMLElement* find_element_by_value(const tinyxml2::XMLElement* element, const std::string& name);
// The first element, in document order from `element` down to depth - 1 levels below it, whose
// "name" attribute equals `name` exactly; an element whose "modelset" attribute is present and
// not exactly "active" is passed over with everything below it. Null for a depth of 0 or less
// or a null element.
const tinyxml2::XMLElement* find_model_set(const tinyxml2::XMLElement* element, const std::string& name, int depth);
// 3 below major 7, else 4.
int model_set_depth(int major);

}  // namespace qel
