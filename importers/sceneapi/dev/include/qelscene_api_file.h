// The text scene writer: the scene interface that writes an Orbenza text scene file.
//
// Blocks are a keyword, a quoted name and "{" ... "}"; parameters are written in plain style
// (bare name, blank, value, newline: groups, objects, options, camera, image) or shader style
// (quoted name, blank, value, ",", newline: geometry, animation, accel, shaders, output and the top
// level). Inline shaders are captured into ShaderBuffers and embedded where they are used.
// Numeric arrays of colours, floats, doubles and integers go out as binary blocks when binary
// arrays are on: 0x01 0x02 0x03, a kind letter ('c', 'f', 'r', 'i'), a little-endian 32-bit
// value count and the values as stored in memory.
//
// While a writer exists the process-wide numeric locale is "C", so every number has a decimal
// point; the destructor restores the locale that was in force at construction. Writers whose
// lifetimes overlap must be destroyed in reverse order of construction, or the locale a later
// writer relies on is restored under it.
//
// The writer is used from one thread. With a null file every write does nothing, while the
// operations still change the writer's state and return their results. Write errors on the file
// are not reported here; the file's owner checks the stream.
//
// Calls that break the protocol are safe and defined:
// - A null text where a name, type, key or value text is expected is written as the empty text
//   (""), except where a null name has a meaning: begin_camera/modify_camera (no name) and
//   begin_shader (inline shader).
// - A null value pointer for a type that reads one writes the name and separators with no value
//   (array_element: the separator alone; with binary arrays nothing is collected). A null text
//   value (types 10 and 13) is the empty text.
// - An array record that is null or has null data counts as empty, whatever its count; a colour
//   array is cut at the 0x55555555 colours that a 32-bit value count can describe.
// - An end operation without its begin never takes the indentation below 0; the stacks it pops
//   yield false (shader style, capture off), 0 or a null handle when empty.
// - pop_shader on an empty shader stack makes the current shader null; output while capturing
//   without a current shader is discarded.
// - icon/blob with a negative count, or null bytes, write "bX" alone.
// - An options, camera or image block opened while an inline shader is captured goes wholly to the
//   file: capture is switched off before its first line is written.
// - Texts passed through (names, string values, printf/print/error texts, captured shader text)
//   are never cut. Only a write_formatted call (and a write_plain call while capturing) whose
//   formatted result passes 1,048,574 characters is cut at that length. Indentation is applied in
//   slices of the indent buffer, so an indented copy of any size goes out whole.
// - The constructors throw std::bad_alloc when the writer's buffers cannot be allocated. When a
//   stack, the accumulator, a ShaderBuffer or the list of buffers cannot grow later on, the value
//   in question is dropped (a new inline shader then has no buffer and its output is discarded),
//   the writer goes on, and failed() turns true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "binaryaccumulator.h"
#include "parametertype.h"
#include "qelscene_api.h"
#include "qeltypes.h"
#include "savestack.h"
#include "shaderbuffer.h"

#if defined(__GNUC__)
#define QEL_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(__printf__, format_index, first_argument)))
#else
#define QEL_PRINTF_FORMAT(format_index, first_argument)
#endif

class qelScene_api_file : public qelScene_api {
 public:
  // Block modes: only options, camera and image blocks depend on them (they open only at top level).
  enum BlockMode { kTopLevel = 0, kOptions = 1, kCamera = 2, kImage = 3, kObject = 4 };

  // Option word bits: binary arrays (taken over by set_options) and no indentation.
  static constexpr std::uint32_t kOptionBinaryArrays = 0x2;
  static constexpr std::uint32_t kOptionNoIndent = 0x400000;

  // Writes to `file` (may be null: nothing is written) and never closes it.
  qelScene_api_file(FILE* file, bool binary_arrays);
  // Opens the path for binary writing ("wb+") and closes it on destruction; when the path cannot
  // be opened, output goes to standard output, which the writer does not close.
  qelScene_api_file(const std::string& path, bool binary_arrays);
  // Restores the numeric locale, closes an owned file and frees every ShaderBuffer.
  ~qelScene_api_file() override;

  qelScene_api_file(const qelScene_api_file&) = delete;
  qelScene_api_file& operator=(const qelScene_api_file&) = delete;

  void reserved_1() override;
  bool begin_group(const char* name, bool is_inline) override;
  void end_group() override;
  bool begin_object(const char* name, bool is_inline) override;
  void end_object() override;
  bool begin_geometry(const char* type) override;
  void end_geometry() override;
  bool begin_animation(const char* type, const char* name) override;
  int end_animation() override;
  bool begin_load(const char* module) override;
  void end_load() override;
  // Options, camera and image blocks open only at top level (false and nothing written elsewhere);
  // their ends close only their own block, and always return to shader style and top level.
  bool begin_options() override;
  void end_options() override;
  bool begin_camera(const char* name) override;
  void end_camera() override;
  bool begin_image() override;
  void end_image() override;
  bool begin_output(const char* a, const char* b, const char* c) override;
  void end_output() override;
  bool begin_light(const char* name) override;
  void end_light() override;
  bool begin_accel(const char* name) override;
  void end_accel() override;
  void transform(const qelMatrix& matrix) override;
  void set_transform(const qelMatrix& matrix) override;
  void scale(const double& x, const double& y, const double& z) override;
  void rotate(const double& x, const double& y, const double& z) override;
  void translate(const double& x, const double& y, const double& z) override;
  bool begin_matrix(const char* name) override;
  void end_matrix() override;
  bool begin_material(const char* name, bool is_inline) override;
  bool use_material(const char* name) override;
  void end_material() override;
  // A null shader writes nothing; a kind other than 0 to 3 is written as a surface shader after
  // the line "// assuming surface shader".
  void assign_shader(int kind, ShaderBuffer* shader) override;
  void assign_shader_id(int kind, int shader_id) override;
  // A null name opens an inline shader: a new ShaderBuffer becomes the current shader and
  // receives every write until its end_shader.
  bool begin_shader(const char* name, const char* type) override;
  bool define_shader(const char* type, int shader_id) override;
  // Leaves the current shader unchanged (still the one just closed).
  void end_shader() override;
  ShaderBuffer* current_shader() override;
  void push_shader() override;
  void pop_shader() override;
  // Always true; a type without a value form writes the name and separators alone.
  bool parameter(const char* name, ParameterType type, const void* value) override;
  bool link_parameter(const char* name, int shader_id) override;
  // A null shader writes the name and separators alone.
  bool inline_parameter(const char* name, ShaderBuffer* shader) override;
  bool begin_array(const char* name) override;
  // Writes the collected binary block, if any values were collected (also when binary arrays
  // were switched off since, so that no collected value is lost).
  void end_array() override;
  void array_element(ParameterType type, const void* value) override;
  int reserved_51() override;
  int reserved_52(std::uint64_t value) override;
  int reserved_53() override;
  void attribute(const char* key, const char* value) override;
  // The text is written unchanged after the indentation ("%" has no meaning).
  void printf(const char* text) override;
  // Option word := bits; binary arrays := bit 1. Bit 22 clear turns indentation on.
  void set_options(std::uint32_t bits) override;
  // 0xFFFFFFFF is written as 20.
  void version(std::uint32_t number) override;
  void reserved_58(bool value) override;
  void progress(const char* text, float fraction) override;
  void icon(const void* bytes, int count) override;
  void blob(const char* name, const void* bytes, int count) override;
  void id(std::uint32_t value) override;
  void flags(std::uint32_t value) override;
  bool reserved_64() override;
  bool render() override;
  void print(const char* text) override;
  void error(const char* text) override;

  // "#modify " followed by begin_camera (through the table); its result.
  virtual bool modify_camera(const char* name);

  // Output primitives. Each does nothing when the file is null; while capturing they go to the
  // current ShaderBuffer (discarded when there is none).

  // printf-style formatting (cut at 1,048,574 characters), indentation at the start and after
  // every newline that more text follows.
  void write_formatted(const char* format, ...) QEL_PRINTF_FORMAT(2, 3);
  // printf-style formatting without indentation (cut at 1,048,574 characters while capturing).
  void write_plain(const char* format, ...) QEL_PRINTF_FORMAT(2, 3);
  // The bytes unchanged; a capture buffer is marked as holding binary data. A count of 0 (or null
  // bytes) writes nothing and changes no buffer.
  void write_raw(const void* bytes, std::size_t count);
  // A name or string value: in double quotes (after the indentation), or as "xX" and two
  // lower-case hex digits per byte when it holds a double quote, CR, LF or a byte of 0x80 or more.
  void write_string(const char* text);
  // write_string with the indentation level 0 for the call.
  void write_string_unindented(const char* text);
  // "bX" and two lower-case hex digits per byte; a negative count counts as 0.
  void write_blob(const void* bytes, int count);
  // The captured text of a shader: raw when it holds binary data, else indented. Null: nothing.
  void write_buffer_text(const ShaderBuffer* buffer);
  // One parameter value of the given type, without name, separator or line end. For type 13 the
  // value is the text itself and for 0x10000 the handle itself (parameter resolves both).
  void write_value(ParameterType type, const void* value);
  // What write_value takes for a value given to parameter or array_element: for a shader the
  // handle `value` points to, for an indirect text a copy of it in `copy` (empty when memory runs
  // out, which is noted), any other value as it is.
  const void* resolve_value(ParameterType type, const void* value, std::string& copy);
  // Indentation level + 1 / - 1 (never below 0).
  void indent_more();
  void indent_less();
  // Appends the 4 bytes at `value` to the accumulator of element-wise binary arrays.
  void append_binary_value(const void* value);

  // True once a value was dropped because memory ran out.
  bool failed() const { return failed_; }

 private:
  class IndentedWrite;

  void init(FILE* file, bool binary_arrays);

  bool has_output() const { return file_ != nullptr; }
  int indent_width() const;
  // Sends bytes to the capture buffer or the file, as text or as binary data.
  void emit(const char* bytes, std::size_t count, bool binary);
  // Formatted write of a text that needs no formatting: indented, never cut.
  void write_indented(const char* text);
  // Plain write of a text that needs no formatting.
  void write_plain_text(const char* text);
  void write_hex(const char* prefix, const unsigned char* bytes, std::size_t count);
  void write_array(ParameterType element, const ParameterArray* array);
  void write_binary_array(ParameterType element, const void* data, std::uint32_t count);
  void write_text_elements(ParameterType element, const char* data, std::uint32_t count);
  void write_matrix_elements(const qelMatrix* matrices, std::uint32_t count);
  void write_string_elements(const char* const* texts, std::uint32_t count);
  void write_element_text(ParameterType element, const void* value);
  void write_block_header(char kind, std::uint32_t count);
  void open_block();
  void close_block();
  // The options, camera and image blocks: opened only at the top level (else false), with
  // capture off and plain style; a null name writes none. The end closes only its own block.
  bool begin_settings(int mode, const char* keyword, const char* name);
  void end_settings(int mode);
  void save_style();
  void restore_style();
  // Opens a block and saves the style, which end_* restores; `plain` is the block's own style.
  void open_styled_block(bool plain);
  // "<keyword> " and the 16 entries as floats, %g each.
  void write_matrix_statement(const char* keyword, const qelMatrix& matrix);
  void write_shader_keyword(int kind, bool with_blank);
  // Pushes capture flag, current shader and style, and sets shader style.
  void save_shader_state();
  // A new ShaderBuffer in the list of all buffers; null when memory runs out.
  ShaderBuffer* new_buffer();
  void note(bool ok);

  FILE* file_ = nullptr;
  bool owns_file_ = false;
  std::string kept_locale_;

  SaveStack<int> indent_stack_;
  SaveStack<ShaderBuffer*> shader_stack_;
  SaveStack<bool> capture_stack_;
  SaveStack<bool> style_stack_;
  std::vector<std::unique_ptr<ShaderBuffer>> all_buffers_;

  bool capture_ = false;
  ShaderBuffer* current_ = nullptr;
  int level_ = 0;
  std::uint64_t element_count_ = 0;
  bool plain_style_ = false;
  int block_mode_ = kTopLevel;
  bool binary_arrays_ = false;
  char binary_kind_ = 'i';
  BinaryAccumulator accumulator_;
  std::uint32_t option_word_ = 0;
  bool failed_ = false;

  std::vector<char> format_buffer_;
  std::vector<char> indent_buffer_;
};
