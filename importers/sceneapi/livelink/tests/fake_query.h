// A query interface double for the sink's choice of an instance: scripted instance list and
// scene texts, with the calls it received.
#pragma once

#include "livelinkobject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeQuery : public qelQuery_api {
 public:
  // Nothing: instances_xml returns null.
  std::optional<std::string> list;
  // Scene text per process id; a missing entry or nothing gives null.
  std::map<std::int64_t, std::optional<std::string>> scenes;
  // Process ids whose selection fails.
  std::set<std::int64_t> refused;
  std::vector<std::string> calls;

  const char* instances_xml() override {
    calls.push_back("instances");
    return list ? list->c_str() : nullptr;
  }
  bool select_instance(std::int64_t process_id) override {
    calls.push_back("select " + std::to_string(process_id));
    if (refused.count(process_id) != 0) return false;
    selected_ = process_id;
    return true;
  }
  bool reserved_3() override { return false; }
  bool release_instance() override {
    calls.push_back("release");
    selected_ = 0;
    return true;
  }
  bool reserved_5() override { return false; }
  bool reserved_6() override { return false; }
  const char* scene_xml() override {
    calls.push_back("scene");
    const auto found = scenes.find(selected_);
    if (found == scenes.end() || !found->second) return nullptr;
    return found->second->c_str();
  }

 private:
  std::int64_t selected_ = 0;
};

// "<instance>" with the four numbers, in an order unlike the one the sink reads them in.
inline std::string instance_entry(int major, std::int64_t process_id, int port, int minor = 2) {
  return "<instance><livelink_port>" + std::to_string(port) + "</livelink_port><process_id>" +
         std::to_string(process_id) + "</process_id><version_minor>" + std::to_string(minor) +
         "</version_minor><version_major>" + std::to_string(major) + "</version_major></instance>";
}

inline std::string instance_list(const std::vector<std::string>& entries) {
  std::string text = "<instances>";
  for (const std::string& entry : entries) text += entry;
  return text + "</instances>";
}

// A scene of that name with one object, which has a child of its own: not empty.
inline std::string named_scene(const std::string& name) {
  return "<scene name=\"" + name + "\"><objects><object name=\"box\"><mesh/></object></objects></scene>";
}

// The root's first child has children, none of which has a child element: empty.
inline std::string empty_scene() { return "<scene><objects><object name=\"box\"/></objects></scene>"; }
