// The scene a renderer stand-in shows: what it last accepted, and the XML texts it reports about
// itself and its scene.
#pragma once

#include "standin_config.h"

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

class StandinScene {
 public:
  // The configured objects make the scene until one is accepted.
  explicit StandinScene(const Config& config);

  // Reads a complete scene stream with the scene-text reader. Accepted: its objects become the
  // current scene and the result is true. Rejected: the current scene stays, `error` says why.
  bool accept(const std::string& bytes, std::string& error);
  std::size_t object_count() const { return objects_.size(); }

  // The instance description: "version_major", "version_minor", "process_id" and
  // "livelink_port" (the configured report port, else `port`). With malformed XML on, a text
  // that does not parse.
  std::string instance_xml(int port) const;
  // <scene name=".." modelset=".."><objects><object name=".."><source line=".."/></object>...
  // </objects></scene>: the root's first child holds one element per object of the current
  // scene, each with a child of its own, so a scene with objects is never taken for empty; the
  // name attribute is left out without a scene name. With malformed XML on, a text that does
  // not parse.
  std::string scene_xml() const;

 private:
  struct Object {
    std::string name;
    std::size_t line;
  };
  const Config& config_;
  std::vector<Object> objects_;
};

// XML text with the five special characters escaped and control characters other than tab and
// line feed replaced by '?', for attribute values and element text.
std::string escape_xml(const std::string& text);

}  // namespace standin
