// The typed front of the scene interface: every scene node writes itself through it.
//
// The wrapper owns neither its interface nor its sink: keep the sink alive for the wrapper's whole
// life and destroy the wrapper first. When the sink gives no interface, api() is null and every
// operation below does nothing (no call reaches a null interface); new_id and begin_shader still
// count. Null is never passed on for a name: names are std::string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qelscene_api.h"

namespace qel {

class LightFactory;
class LightNode;

class qelSceneapi_oo {
 public:
  // Discards everything: a pass-through sink over a NullApi, both owned by this wrapper.
  qelSceneapi_oo();
  // Asks the sink for its interface; with one, lets the sink begin the scene and writes the
  // banner print line and "version 9". A null sink behaves like a sink without an interface.
  explicit qelSceneapi_oo(LightFactory* factory);

  qelSceneapi_oo(const qelSceneapi_oo&) = delete;
  qelSceneapi_oo& operator=(const qelSceneapi_oo&) = delete;

  virtual ~qelSceneapi_oo();
  // Stores the interface and restarts shader numbers and object ids at 1.
  virtual void set_api(qelScene_api* api);
  // Next object id (1, 2, ...), written as an id line.
  virtual std::int32_t new_id();
  // Calls the node's write with this wrapper.
  virtual void add(LightNode& node);
  virtual void progress(const std::string& text, float fraction);
  // An inline group.
  virtual void begin_group(const std::string& name);
  virtual void end_group();
  // Opens the next numbered shader definition of the scene and returns its number (1, 2, ...).
  virtual std::uint32_t begin_shader(const std::string& type);
  virtual void end_shader();
  // Throws std::invalid_argument("const char * are deprecated") and writes nothing.
  virtual void set_parameter(const std::string& name, const char* value);
  virtual void set_parameter(const std::string& name, const std::string& value);          // type 10
  virtual void set_parameter(const std::string& name, const qelColor& value);             // type 1
  virtual void set_parameter(const std::string& name, const qelVector& value);            // type 5
  virtual void set_parameter(const std::string& name, double value);                      // type 4
  virtual void set_parameter(const std::string& name, float value);                       // type 3
  virtual void set_parameter(const std::string& name, int value);                         // type 6
  virtual void set_parameter(const std::string& name, bool value);                        // type 7
  virtual void set_array(const std::string& name, const std::vector<qelMatrix>& values);  // 0x8009
  virtual void set_array(const std::string& name, const std::vector<int>& values);        // 0x8006
  virtual void set_array(const std::string& name, const std::vector<float>& values);      // 0x8003
  virtual void set_array(const std::string& name, const std::vector<double>& values);     // 0x8004
  // Colours as consecutive float triples (0x8001); a trailing incomplete triple is not counted.
  virtual void set_vec3_array(const std::string& name, const std::vector<float>& values);
  // A relative transform: the two-argument form with replace = false.
  virtual void set_transform(const qelMatrix& matrix);
  // replace: "set transform" (absolute); otherwise "transform" (relative).
  virtual void set_transform(const qelMatrix& matrix, bool replace);
  virtual void set_flags(std::uint32_t value);
  virtual qelScene_api* api();

  void print(std::string text);
  void error(std::string text);

 private:
  void init();
  // Arrays longer than 2^32 - 1 elements cannot be described by the record; they are cut there.
  void set_array_record(const std::string& name, ParameterType type, const void* data, std::size_t count);

  qelScene_api* api_ = nullptr;
  LightFactory* factory_ = nullptr;
  std::uint32_t shader_counter_ = 0;
  std::int32_t id_counter_ = 0;
  // Only the default constructor fills these.
  std::unique_ptr<qelScene_api> owned_api_;
  std::unique_ptr<LightFactory> owned_factory_;
};

}  // namespace qel
