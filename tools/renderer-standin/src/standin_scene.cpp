#include "standin_scene.h"

#include "scenetext_reader.h"

#include <unistd.h>

#include <optional>

namespace standin {

std::string escape_xml(const std::string& text) {
  std::string out;
  // Works byte by byte: UTF-8 sequences pass unchanged because the unsigned cast keeps bytes from
  // 0x80 up out of the control range. A carriage return is not spared, so "a\r<b" becomes
  // "a?&lt;b".
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters have no place in XML 1.0, not even as references.
        out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? '?' : c;
    }
  }
  return out;
}

StandinScene::StandinScene(const Config& config) : config_(config) {
  for (const std::string& name : config.objects) objects_.push_back(Object{name, 0});
}

bool StandinScene::accept(const std::string& bytes, std::string& error) {
  // Parsing comes before objects_ is touched, so a rejected scene leaves the previous list in
  // place.
  const std::optional<scenetext::Document> document = scenetext::try_parse(bytes, error);
  if (!document) return false;
  objects_.clear();
  for (const scenetext::Node* object : document->find_all(scenetext::Kind::Object)) {
    objects_.push_back(Object{object->name, object->line});
  }
  return true;
}

std::string StandinScene::instance_xml(int port) const {
  const int reported = config_.report_port ? *config_.report_port : port;
  std::string text = "<instance><version_major>" + std::to_string(config_.major) + "</version_major><version_minor>" +
                     std::to_string(config_.minor) + "</version_minor><process_id>" + std::to_string(::getpid()) +
                     "</process_id><livelink_port>" + std::to_string(reported) + "</livelink_port>";
  return config_.malformed_xml ? text + "</instance" : text + "</instance>";
}

std::string StandinScene::scene_xml() const {
  std::string text = "<scene";
  if (!config_.scene_name.empty()) text += " name=\"" + escape_xml(config_.scene_name) + "\"";
  text += " modelset=\"" + escape_xml(config_.modelset) + "\"><objects>";
  for (const Object& object : objects_) {
    text += "<object name=\"" + escape_xml(object.name) + "\"><source line=\"" + std::to_string(object.line) +
            "\"/></object>";
  }
  if (config_.malformed_xml) return text + "</scene></objects>";
  return text + "</objects></scene>";
}

}  // namespace standin
