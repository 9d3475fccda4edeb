// The scene interface: 68 virtual operations in a fixed slot order.
//
// The slot order, argument types and result types are a binary contract with the renderer's
// live-link library, which implements the same table. Never add, remove, reorder or retype an
// operation. Slot 0 is the destructor; slots 2, 3 and 4 default to false; all others are pure.
#pragma once

#include <cstdint>

#include "parametertype.h"
#include "qeltypes.h"

// Opaque inline-shader handle: implementations hand it out and take it back; callers never look inside.
struct ShaderBuffer;

class qelScene_api {
 public:
  virtual ~qelScene_api();                                                        // 0
  virtual void reserved_1() = 0;                                                  // 1
  virtual bool connect(const char* host, int port, int mode);                     // 2
  virtual bool disconnect();                                                      // 3
  virtual bool link_request(std::uint64_t a, std::uint64_t b, std::uint64_t c);   // 4
  virtual bool begin_group(const char* name, bool is_inline) = 0;                 // 5
  virtual void end_group() = 0;                                                   // 6
  virtual bool begin_object(const char* name, bool is_inline) = 0;                // 7
  virtual void end_object() = 0;                                                  // 8
  virtual bool begin_geometry(const char* type) = 0;                              // 9
  virtual void end_geometry() = 0;                                                // 10
  virtual bool begin_animation(const char* type, const char* name) = 0;           // 11
  virtual int end_animation() = 0;                                                // 12
  virtual bool begin_load(const char* module) = 0;                                // 13
  virtual void end_load() = 0;                                                    // 14
  virtual bool begin_options() = 0;                                               // 15
  virtual void end_options() = 0;                                                 // 16
  virtual bool begin_camera(const char* name) = 0;                                // 17
  virtual void end_camera() = 0;                                                  // 18
  virtual bool begin_image() = 0;                                                 // 19
  virtual void end_image() = 0;                                                   // 20
  virtual bool begin_output(const char* a, const char* b, const char* c) = 0;     // 21
  virtual void end_output() = 0;                                                  // 22
  virtual bool begin_light(const char* name) = 0;                                 // 23
  virtual void end_light() = 0;                                                   // 24
  virtual bool begin_accel(const char* name) = 0;                                 // 25
  virtual void end_accel() = 0;                                                   // 26
  virtual void transform(const qelMatrix& matrix) = 0;                            // 27
  virtual void set_transform(const qelMatrix& matrix) = 0;                        // 28
  virtual void scale(const double& x, const double& y, const double& z) = 0;      // 29
  virtual void rotate(const double& x, const double& y, const double& z) = 0;     // 30
  virtual void translate(const double& x, const double& y, const double& z) = 0;  // 31
  virtual bool begin_matrix(const char* name) = 0;                                // 32
  virtual void end_matrix() = 0;                                                  // 33
  virtual bool begin_material(const char* name, bool is_inline) = 0;              // 34
  virtual bool use_material(const char* name) = 0;                                // 35
  virtual void end_material() = 0;                                                // 36
  // kind: 0 surface, 1 shadow, 2 volume, 3 reflection map.
  virtual void assign_shader(int kind, ShaderBuffer* shader) = 0;  // 37
  virtual void assign_shader_id(int kind, int shader_id) = 0;      // 38
  // A null name opens an inline shader, which becomes the current shader at once.
  virtual bool begin_shader(const char* name, const char* type) = 0;  // 39
  virtual bool define_shader(const char* type, int shader_id) = 0;    // 40
  // Closes the innermost shader; the current shader stays the one just closed.
  virtual void end_shader() = 0;                                                        // 41
  virtual ShaderBuffer* current_shader() = 0;                                           // 42
  virtual void push_shader() = 0;                                                       // 43
  virtual void pop_shader() = 0;                                                        // 44
  virtual bool parameter(const char* name, ParameterType type, const void* value) = 0;  // 45
  virtual bool link_parameter(const char* name, int shader_id) = 0;                     // 46
  virtual bool inline_parameter(const char* name, ShaderBuffer* shader) = 0;            // 47
  virtual bool begin_array(const char* name) = 0;                                       // 48
  virtual void end_array() = 0;                                                         // 49
  virtual void array_element(ParameterType type, const void* value) = 0;                // 50
  virtual int reserved_51() = 0;                                                        // 51
  virtual int reserved_52(std::uint64_t value) = 0;                                     // 52
  virtual int reserved_53() = 0;                                                        // 53
  virtual void attribute(const char* key, const char* value) = 0;                       // 54
  virtual void printf(const char* text) = 0;                                            // 55
  virtual void set_options(std::uint32_t bits) = 0;                                     // 56
  virtual void version(std::uint32_t number) = 0;                                       // 57
  virtual void reserved_58(bool value) = 0;                                             // 58
  virtual void progress(const char* text, float fraction) = 0;                          // 59
  virtual void icon(const void* bytes, int count) = 0;                                  // 60
  virtual void blob(const char* name, const void* bytes, int count) = 0;                // 61
  virtual void id(std::uint32_t value) = 0;                                             // 62
  virtual void flags(std::uint32_t value) = 0;                                          // 63
  virtual bool reserved_64() = 0;                                                       // 64
  virtual bool render() = 0;                                                            // 65
  virtual void print(const char* text) = 0;                                             // 66
  virtual void error(const char* text) = 0;                                             // 67
};
