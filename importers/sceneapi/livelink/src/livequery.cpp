#include "livequery.h"

#include "liveexchange.h"
#include "liveprotocol.h"
#include "rendererinstallation.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace live {

namespace {

// A decimal integer that fills the whole text (blanks around it allowed).
std::optional<std::int64_t> whole_decimal(const char* text) {
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  // strtoll reports overflow only through errno, so an older ERANGE has to be cleared first.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return std::nullopt;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end != '\0') return std::nullopt;
  return value;
}

// The process id of an instance's description: the first "process_id" element at any depth below
// its root, in document order.
std::optional<std::int64_t> process_id_of(const tinyxml2::XMLElement& root) {
  // Depth-first walk with an explicit stack, so deep nesting in a received description adds no
  // call depth here. The root's own name is tested too.
  std::vector<const tinyxml2::XMLElement*> pending{&root};
  while (!pending.empty()) {
    const tinyxml2::XMLElement* element = pending.back();
    pending.pop_back();
    if (std::string(element->Name()) == "process_id") return whole_decimal(element->GetText());
    if (element != &root) {
      // Pushed before the child, so the child is popped first and the walk keeps document order.
      // The root's siblings are not followed.
      if (const auto* sibling = element->NextSiblingElement()) pending.push_back(sibling);
    }
    if (const auto* child = element->FirstChildElement()) pending.push_back(child);
  }
  return std::nullopt;
}

int clamp_port(int port) { return std::clamp(port, 1, 65535); }

}  // namespace

std::vector<int> registered_live_link_ports() {
  std::vector<int> ports;
  for (int major = 5; major <= 20 && ports.size() < kMaxScannedPorts; ++major) {
    int first = 0;
    int last = 0;
    if (RendererInstallation::instance().live_link_ports(first, last, major, major) != 0) continue;
    if (last < first || last < 1 || first > 65535) continue;
    // A range of 65530 to 70000 becomes 65530 to 65535, and 0 to 3 becomes 1 to 3. Ranges wholly
    // outside were skipped above, since clamping would turn them into port 1 or 65535.
    const int low = clamp_port(first);
    const int high = clamp_port(last);
    for (int port = low; port <= high && ports.size() < kMaxScannedPorts; ++port) {
      if (std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
    }
  }
  return ports;
}

const char* LiveQuery::instances_xml() {
  release_instance();
  listed_.clear();
  const std::vector<int> ports = registered_live_link_ports();
  std::vector<LoopbackAddress> targets;
  std::vector<int> target_ports;
  for (int port : ports) {
    LoopbackAddress address[2];
    if (resolve_loopback("127.0.0.1", port, address) != 1) continue;
    targets.push_back(address[0]);
    target_ports.push_back(port);
  }
  const std::vector<ExchangeResult> replies =
      exchange(targets, request_line("INFO"), deadline_after(kConnectTimeoutMs + kReplyTimeoutMs));

  tinyxml2::XMLDocument list;
  tinyxml2::XMLElement* root = list.NewElement("instances");
  list.InsertEndChild(root);
  for (const ExchangeResult& reply : replies) {
    if (!reply.ok) continue;
    tinyxml2::XMLDocument description;
    if (description.Parse(reply.payload.c_str(), reply.payload.size()) != tinyxml2::XML_SUCCESS) {
      continue;
    }
    const tinyxml2::XMLElement* instance = description.FirstChildElement();
    if (instance == nullptr) continue;
    const std::optional<std::int64_t> process_id = process_id_of(*instance);
    if (!process_id) continue;
    const bool known =
        std::any_of(listed_.begin(), listed_.end(), [&](const Listed& l) { return l.process_id == *process_id; });
    if (known) continue;
    listed_.push_back(Listed{*process_id, target_ports[reply.target]});
    root->InsertEndChild(instance->DeepClone(&list));
  }
  if (listed_.empty()) return nullptr;
  tinyxml2::XMLPrinter printer;
  list.Print(&printer);
  instances_text_ = printer.CStr();
  return instances_text_.c_str();
}

// An unknown id returns false and leaves an earlier selection in place.
bool LiveQuery::select_instance(std::int64_t process_id) {
  for (const Listed& listed : listed_) {
    if (listed.process_id == process_id) {
      selected_port_ = listed.port;
      return true;
    }
  }
  return false;
}

// Port 0 stands for no selection, as registered ports start at 1. The result tells whether there
// was one to end.
bool LiveQuery::release_instance() {
  const bool held = selected_port_ != 0;
  selected_port_ = 0;
  return held;
}

const char* LiveQuery::scene_xml() {
  if (selected_port_ == 0) return nullptr;
  LoopbackAddress address[2];
  if (resolve_loopback("127.0.0.1", selected_port_, address) != 1) return nullptr;
  const std::vector<ExchangeResult> replies =
      exchange({address[0]}, request_line("SCENE-XML"), deadline_after(kConnectTimeoutMs + kReplyTimeoutMs));
  if (replies.empty() || !replies.front().ok) return nullptr;
  scene_text_ = replies.front().payload;
  return scene_text_.c_str();
}

}  // namespace live
