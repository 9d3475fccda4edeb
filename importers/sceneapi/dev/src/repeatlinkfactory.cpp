#include "repeatlinkfactory.h"

#include "livelinkobject.h"
#include "orbenzalive_loader.h"
#include "qelscene_api.h"
#include "rendererinstallation.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace qel {

namespace {

const char* const kNoQueryApi = "Could not get a query api. Please check your Orbenza installation.\n";
const char* const kLaunchFailed = "Unabled to launch Orbenza. Please check your Orbenza installation.";
const char* const kNoSceneApi = "Could not get a scene api. Please check your Orbenza installation.\n";
const char* const kNoPort =
    "Could not connect on any known port. Please check your Orbenza installation and Live Link "
    "settings.";
const char* const kSceneLost = "The link to the renderer was lost before it received the whole scene.";

// Leading blanks, an optional sign, digits up to the first other character; 0 without digits.
// Values beyond the 32-bit range are held at its nearest end.
int read_decimal(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r') {
    ++text;
  }
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  const long long limit =
      negative ? -static_cast<long long>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = std::min(value * 10 + (*text - '0'), limit);
  }
  return static_cast<int>(negative ? -value : value);
}

// The number in the text of the element of that name within `entry`; false when there is no
// such element or its first child is not text.
bool read_number(const tinyxml2::XMLElement* entry, const char* name, int& out) {
  // The search covers the whole subtree of the entry, so the element need not be a direct child.
  // On failure `out` keeps its earlier value.
  const tinyxml2::XMLElement* element = find_element_by_value(entry, name);
  if (element == nullptr) return false;
  const tinyxml2::XMLNode* first = element->FirstChild();
  if (first == nullptr || first->ToText() == nullptr) return false;
  out = read_decimal(first->Value());
  return true;
}

// The root's first child element holds the scene's top-level entries; the scene is empty when
// none of them has a child element of its own. Without that first child it does not count as
// empty.
bool scene_is_empty(const tinyxml2::XMLElement* root) {
  if (root == nullptr) return false;
  const tinyxml2::XMLElement* top = root->FirstChildElement();
  if (top == nullptr) return false;
  // A top element without entries never enters the loop and so counts as empty.
  for (const auto* entry = top->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    if (entry->FirstChildElement() != nullptr) return false;
  }
  return true;
}

}  // namespace

const tinyxml2::XMLElement* find_element_by_value(const tinyxml2::XMLElement* element, const std::string& name) {
  // Depth first in document order, with an explicit stack of the next siblings to visit.
  std::vector<const tinyxml2::XMLElement*> pending;
  if (element != nullptr) pending.push_back(element);
  while (!pending.empty()) {
    const tinyxml2::XMLElement* current = pending.back();
    pending.pop_back();
    if (name == current->Name()) return current;
    if (current != element) {
      if (const auto* sibling = current->NextSiblingElement()) pending.push_back(sibling);
    }
    if (const auto* child = current->FirstChildElement()) pending.push_back(child);
  }
  return nullptr;
}

const tinyxml2::XMLElement* find_model_set(const tinyxml2::XMLElement* element, const std::string& name, int depth) {
  std::vector<std::pair<const tinyxml2::XMLElement*, int>> pending;
  if (element != nullptr) pending.emplace_back(element, depth);
  while (!pending.empty()) {
    const auto [current, left] = pending.back();
    pending.pop_back();
    if (current != element) {
      if (const auto* sibling = current->NextSiblingElement()) pending.emplace_back(sibling, left);
    }
    if (left <= 0) continue;
    const char* modelset = current->Attribute("modelset");
    if (modelset != nullptr && std::strcmp(modelset, "active") != 0) continue;
    const char* own_name = current->Attribute("name");
    if (own_name != nullptr && name == own_name) return current;
    if (const auto* child = current->FirstChildElement()) pending.emplace_back(child, left - 1);
  }
  return nullptr;
}

// Scenes from major version 7 on are searched one level deeper: 6 gives 3, 7 gives 4.
int model_set_depth(int major) { return major < 7 ? 3 : 4; }

RepeatLinkFactory::RepeatLinkFactory() = default;

RepeatLinkFactory::~RepeatLinkFactory() { close(); }

void RepeatLinkFactory::set_version_range(int min, int max) {
  min_major_ = min;
  max_major_ = max;
}

void RepeatLinkFactory::set_scene_name(const std::string& name) { scene_name_ = name; }

void RepeatLinkFactory::set_use_any_instance(bool use_any) { use_any_instance_ = use_any; }

void RepeatLinkFactory::set_id(int id) { id_ = id; }

void RepeatLinkFactory::set_retries(int retries) { retries_ = retries; }

void RepeatLinkFactory::set_retry_sleep(int milliseconds) { retry_sleep_ = milliseconds; }

// Neither launches nor connects, but the scan it runs does update matched_by_name_ as
// choose_instance always does.
bool RepeatLinkFactory::instance_available() {
  qelQuery_api* query = qel_get_query_api(min_major_, max_major_);
  if (query == nullptr) {
    last_error_ = kNoQueryApi;
    return false;
  }
  return choose_instance(*query).version_major >= 1;
}

bool RepeatLinkFactory::link_request(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (api_ == nullptr) return false;
  return api_->link_request(a, b, c);
}

qelScene_api* RepeatLinkFactory::create_api() {
  // Cleared first, so an old error is not mistaken for the outcome of this call. An existing link
  // is returned as it is, without a new scan.
  last_error_.clear();
  if (api_ != nullptr) return api_;
  if (!connect()) last_error_ = "Failed to connect. " + last_error_;
  return api_;
}

void RepeatLinkFactory::begin_scene(qelSceneapi_oo*) {}

void RepeatLinkFactory::close() {
  if (api_ == nullptr) return;
  // The renderer's verdict on the stream: a scene cut short must not pass for a transfer.
  if (!api_->disconnect()) last_error_ = kSceneLost;
  live_release();
  api_ = nullptr;
  connected_ = InstanceInfo{};
  connected_scene_empty_ = false;
}

bool RepeatLinkFactory::connect() {
  qelQuery_api* query = qel_get_query_api(min_major_, max_major_);
  if (query == nullptr) {
    last_error_ = kNoQueryApi;
    return false;
  }
  const InstanceInfo instance = find_or_launch_instance(*query);
  const bool empty = instance.version_major != 0 && chosen_scene_empty_;
  if (!connect_scene_api(instance)) return false;
  // Only a link made on the instance's own port is known to reach that instance.
  if (instance.live_link_port >= 1) {
    connected_ = instance;
    connected_scene_empty_ = empty;
  }
  return true;
}

InstanceInfo RepeatLinkFactory::find_or_launch_instance(qelQuery_api& query) {
  InstanceInfo instance = choose_instance(query);
  // A version_major of 0 stands for "nothing found" here and in the loop below.
  if (instance.version_major != 0) return instance;
  if (!RendererInstallation::instance().launch(min_major_, max_major_)) {
    last_error_ = kLaunchFailed;
    return InstanceInfo{};
  }
  // retries - 1 scans, each followed by a pause, the first right after the start.
  for (int count = retries_ - 1; count >= 1 && instance.version_major == 0; --count) {
    instance = choose_instance(query);
    sleep_ms(retry_sleep_);
  }
  return instance;
}

// Unreadable XML or a missing text gives an empty list rather than an error, which callers treat
// like no running renderer.
std::vector<InstanceInfo> RepeatLinkFactory::list_instances(qelQuery_api& query) {
  std::vector<InstanceInfo> instances;
  const char* text = query.instances_xml();
  if (text == nullptr) return instances;
  tinyxml2::XMLDocument document;
  if (document.Parse(text) != tinyxml2::XML_SUCCESS) return instances;
  const tinyxml2::XMLElement* root = document.FirstChildElement();
  if (root == nullptr) return instances;
  for (const auto* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    InstanceInfo instance;
    if (!read_number(entry, "version_major", instance.version_major)) continue;
    // Both ends of the range are included. The test stands before the other reads, so an entry of
    // an unwanted version is dropped without looking at the rest.
    if (instance.version_major < min_major_ || instance.version_major > max_major_) continue;
    int process_id = 0;
    if (!read_number(entry, "process_id", process_id) ||
        !read_number(entry, "livelink_port", instance.live_link_port) ||
        !read_number(entry, "version_minor", instance.version_minor)) {
      continue;
    }
    instance.process_id = process_id;
    instances.push_back(instance);
  }
  return instances;
}

InstanceInfo RepeatLinkFactory::choose_instance(qelQuery_api& query) {
  InstanceInfo best_matched;
  InstanceInfo best_any;
  InstanceInfo best_empty;
  bool best_matched_empty = false;
  bool best_any_empty = false;
  for (const InstanceInfo& instance : list_instances(query)) {
    if (instance.live_link_port < 0) continue;
    if (!query.select_instance(instance.process_id)) continue;
    if (const char* text = query.scene_xml()) {
      tinyxml2::XMLDocument document;
      const tinyxml2::XMLElement* root = nullptr;
      if (document.Parse(text) == tinyxml2::XML_SUCCESS) root = document.FirstChildElement();
      const bool empty = scene_is_empty(root);
      const bool matched =
          !scene_name_.empty() && find_model_set(root, scene_name_, model_set_depth(instance.version_major)) != nullptr;
      if (empty && instance.version_major > best_empty.version_major) best_empty = instance;
      if (use_any_instance_ && instance.version_major > best_any.version_major) {
        best_any = instance;
        best_any_empty = empty;
      }
      if (matched && instance.version_major > best_matched.version_major) {
        best_matched = instance;
        best_matched_empty = empty;
      }
    }
    query.release_instance();
  }
  if (best_matched.version_major >= 1) {
    matched_by_name_ = true;
    chosen_scene_empty_ = best_matched_empty;
    return best_matched;
  }
  matched_by_name_ = false;
  if (best_any.version_major > 0) {
    chosen_scene_empty_ = best_any_empty;
    return best_any;
  }
  chosen_scene_empty_ = best_empty.version_major > 0;
  if (best_empty.version_major > 0) return best_empty;
  return InstanceInfo{};
}

bool RepeatLinkFactory::connect_scene_api(const InstanceInfo& instance) {
  api_ = live_get_scene_api(min_major_, max_major_);
  if (api_ == nullptr) {
    last_error_ = kNoSceneApi;
    return false;
  }
  // The id is handed over before either way of connecting is tried.
  api_->id(static_cast<std::uint32_t>(id_));
  bool connected = false;
  if (instance.live_link_port >= 1) {
    connected = api_->connect("localhost", instance.live_link_port, 4);
  } else {
    int first = 0;
    int last = 0;
    // The range is used only when the lookup returns 0.
    if (RendererInstallation::instance().live_link_ports(first, last, 5, 20) == 0) {
      // Only ports that can exist are tried, so an absurd registered range cannot stall the host.
      const int low = std::max(first, 1);
      const int high = std::min(last, 65535);
      // Stops at the first port that answers. A range of 0 to 70000 is walked as 1 to 65535, and a
      // reversed range tries nothing.
      for (int port = low; port <= high && !connected; ++port) {
        connected = api_->connect("127.0.0.1", port, 1);
      }
    }
  }
  if (!connected) {
    last_error_ = kNoPort;
    // A non-null api_ means connected to create_api, close and link_request, so a failed attempt
    // must not leave it set.
    api_ = nullptr;
    return false;
  }
  return true;
}

}  // namespace qel
