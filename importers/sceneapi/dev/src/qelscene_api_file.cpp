/*
 * Writes a scene description as text, with optional binary array blocks, to a FILE or into a
 * ShaderBuffer. Begin and end calls pair up to move level_ and to set plain_style_, which decides
 * how parameter() writes a name and its value. Output ends in emit(), or in vfprintf for plain
 * formatted text bound for the file; capture_ and current_ choose the destination. A shader begun
 * without a name is captured in a buffer, and assign_shader() or inline_parameter() later places
 * it in the scene. Failures of buffers and stacks during writing are collected in failed_ rather
 * than thrown.
 */
#include "qelscene_api_file.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>

namespace {

// Size of both format_buffer_ and indent_buffer_. IndentedWrite relies on it as the capacity of
// the buffer it fills.
constexpr std::size_t kBufferSize = 0x100000;
// vsnprintf limit of formatted writes: at most 1,048,574 characters and the terminating zero.
constexpr std::size_t kFormatLimit = 0xFFFFF;
// Largest colour count whose number of floats still fits the 32-bit count of a binary block:
// 1,431,655,765 colours give 4,294,967,295 floats, exactly UINT32_MAX.
constexpr std::uint32_t kMaxColours = UINT32_MAX / 3;
constexpr char kDigits[] = "0123456789abcdef";

const char* text_or_empty(const char* text) { return text == nullptr ? "" : text; }

// Floats print as -1 when they are not a number, infinite, or as large as the largest float.
double limited(double value) {
  // The float bound also applies to doubles that pass through here: a double array element of 1e39
  // is finite, yet it prints as -1.
  if (std::isnan(value) || std::isinf(value) || std::fabs(value) >= static_cast<double>(FLT_MAX)) return -1.0;
  return value;
}

// Copies the bytes instead of casting the pointer, so p needs no particular alignment. The index
// counts floats, not bytes. double_at() and int_at() work the same way.
float float_at(const void* p, std::size_t index) {
  float value;
  std::memcpy(&value, static_cast<const char*>(p) + index * sizeof(float), sizeof value);
  return value;
}

double double_at(const void* p, std::size_t index) {
  double value;
  std::memcpy(&value, static_cast<const char*>(p) + index * sizeof(double), sizeof value);
  return value;
}

int int_at(const void* p, std::size_t index) {
  int value;
  std::memcpy(&value, static_cast<const char*>(p) + index * sizeof(int), sizeof value);
  return value;
}

// Bytes per element of the text-array element types; 0 for types without an element form.
std::size_t element_size(ParameterType element) {
  // Matrices and strings also yield 0 here because write_array() handles them on separate paths.
  // Any other type that yields 0, such as PT_INT2, makes write_array() write nothing.
  switch (element) {
    case PT_COLOR:
      return 3 * sizeof(float);
    case PT_FLOAT4:
      return 4 * sizeof(float);
    case PT_FLOAT:
      return sizeof(float);
    case PT_DOUBLE:
      return sizeof(double);
    case PT_VECTOR:
      return 3 * sizeof(double);
    case PT_INT:
    case PT_BOOL:
    case PT_UINT:
      return sizeof(std::int32_t);
    default:
      return 0;
  }
}

}  // namespace

// One formatted write: indentation first and after every newline that more text follows, sent
// on in slices of the indent buffer so that no indented text is ever cut.
class qelScene_api_file::IndentedWrite {
 public:
  // The blanks go in at once, even when no text follows, and write_indented("") relies on this to
  // start a line with indentation alone. Pieces fed to one object share that single indentation,
  // whereas two objects in a row would each add their own.
  explicit IndentedWrite(qelScene_api_file& writer)
      : writer_(writer), buffer_(writer.indent_buffer_.data()), width_(writer.indent_width()) {
    blanks();
  }
  // With indentation on, text leaves the buffer only when it is full or here. The object must
  // therefore go out of scope before anything else is written, or the output changes order.
  ~IndentedWrite() { flush(); }

  IndentedWrite(const IndentedWrite&) = delete;
  IndentedWrite& operator=(const IndentedWrite&) = delete;

  void feed(const char* text) { feed(text, std::strlen(text)); }

  void feed(const char* text, std::size_t count) {
    // Without indentation nothing has to be inserted, so the text skips the buffer and goes out in
    // one call.
    if (width_ == 0) {
      writer_.emit(text, count, false);
      return;
    }
    while (count > 0) {
      if (pending_) {
        blanks();
        pending_ = false;
      }
      const void* newline = std::memchr(text, '\n', count);
      // The piece up to and including the newline is copied, and the blanks for the next line wait
      // until more text arrives. With width 2, "a\nb\n" becomes "  a\n  b\n": the last newline
      // only sets pending_, so no blanks follow it.
      const std::size_t line = newline == nullptr ? count : static_cast<const char*>(newline) - text + 1;
      put(text, line);
      text += line;
      count -= line;
      pending_ = newline != nullptr;
    }
  }

 private:
  void blanks() {
    std::size_t left = static_cast<std::size_t>(width_);
    while (left > 0) {
      // Flushing before n is computed keeps n above zero, so the loop also ends when the width is
      // larger than the whole buffer.
      if (fill_ == kBufferSize) flush();
      const std::size_t n = std::min(left, kBufferSize - fill_);
      std::memset(buffer_ + fill_, ' ', n);
      fill_ += n;
      left -= n;
    }
  }

  void put(const char* text, std::size_t count) {
    while (count > 0) {
      if (fill_ == kBufferSize) flush();
      const std::size_t n = std::min(count, kBufferSize - fill_);
      std::memcpy(buffer_ + fill_, text, n);
      fill_ += n;
      text += n;
      count -= n;
    }
  }

  void flush() {
    writer_.emit(buffer_, fill_, false);
    fill_ = 0;
  }

  qelScene_api_file& writer_;
  // Points into the writer's single indent buffer, so two objects alive at once would overwrite
  // each other's text.
  char* buffer_;
  // Taken once at construction: a change of level_ while the object lives does not affect its
  // lines.
  const int width_;
  std::size_t fill_ = 0;
  bool pending_ = false;
};

// The caller keeps the file open for the life of the writer and closes it afterwards; the path
// constructor is the one that takes ownership.
qelScene_api_file::qelScene_api_file(FILE* file, bool binary_arrays) { init(file, binary_arrays); }

qelScene_api_file::qelScene_api_file(const std::string& path, bool binary_arrays) {
  // Binary mode keeps newlines and binary blocks byte for byte on platforms that translate text
  // files. An existing file is emptied.
  FILE* file = std::fopen(path.c_str(), "wb+");
  try {
    // When the file cannot be opened, output goes to stdout, which the writer then does not own
    // and does not close.
    init(file == nullptr ? stdout : file, binary_arrays);
  } catch (...) {
    // A constructor that throws never reaches the destructor, so the file has to be closed here.
    if (file != nullptr) std::fclose(file);
    throw;
  }
  owns_file_ = file != nullptr;
}

void qelScene_api_file::init(FILE* file, bool binary_arrays) {
  // Buffers first: a failed allocation then leaves the locale untouched.
  format_buffer_.resize(kBufferSize);
  indent_buffer_.resize(kBufferSize);
  all_buffers_.reserve(32);

  file_ = file;
  const char* locale = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the next setlocale call may overwrite the string it returned.
  kept_locale_ = locale == nullptr ? "C" : locale;
  // Makes the printf family write a decimal point whatever the user's locale. The setting is
  // process-wide and lasts until the destructor, so writers that overlap should be destroyed in
  // reverse order. Otherwise the first one to go restores the old locale while the other is still
  // writing.
  std::setlocale(LC_NUMERIC, "C");

  binary_arrays_ = binary_arrays;
  // Indentation starts switched off; set_options() with a word that lacks kOptionNoIndent turns it
  // on.
  option_word_ = kOptionNoIndent | 0x1;
  level_ = 0;
  capture_ = false;
  plain_style_ = false;
  block_mode_ = kTopLevel;
  current_ = nullptr;
}

qelScene_api_file::~qelScene_api_file() {
  if (owns_file_) std::fclose(file_);
  std::setlocale(LC_NUMERIC, kept_locale_.c_str());
}

// ---- output primitives ----

int qelScene_api_file::indent_width() const { return (option_word_ & kOptionNoIndent) != 0 ? 0 : level_; }

// Last stop for output. Without capture the bytes go to the file; with capture they are added to
// current_, or dropped if there is no buffer, as after a failed new_buffer(). The binary flag
// matters only for capture, where it selects append() over append_text().
void qelScene_api_file::emit(const char* bytes, std::size_t count, bool binary) {
  if (file_ == nullptr || count == 0) return;
  if (!capture_) {
    std::fwrite(bytes, 1, count, file_);
    return;
  }
  if (current_ == nullptr) return;
  // append() takes an int length, so a larger piece is left out whole and recorded as a failure.
  if (count > static_cast<std::size_t>(INT_MAX)) {
    note(false);
    return;
  }
  note(binary ? current_->append(bytes, static_cast<int>(count)) : current_->append_text(bytes, count));
}

// Failure is sticky: a later success does not clear failed_.
void qelScene_api_file::note(bool ok) {
  if (!ok) failed_ = true;
}

void qelScene_api_file::write_formatted(const char* format, ...) {
  if (!has_output()) return;
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(format_buffer_.data(), kFormatLimit, format, arguments);
  va_end(arguments);
  // A negative result means that formatting failed. Emptying the buffer prevents whatever it holds
  // from being sent as this call's text.
  if (written < 0) format_buffer_[0] = '\0';
  IndentedWrite out(*this);
  out.feed(format_buffer_.data());
}

void qelScene_api_file::write_plain(const char* format, ...) {
  if (!has_output()) return;
  va_list arguments;
  va_start(arguments, format);
  // Captured text must be formatted in memory first and is cut at kFormatLimit. Text for the file
  // goes straight through vfprintf without that limit.
  if (capture_) {
    const int written = std::vsnprintf(format_buffer_.data(), kFormatLimit, format, arguments);
    if (written < 0) format_buffer_[0] = '\0';
    emit(format_buffer_.data(), std::strlen(format_buffer_.data()), false);
  } else {
    std::vfprintf(file_, format, arguments);
  }
  va_end(arguments);
}

void qelScene_api_file::write_plain_text(const char* text) {
  if (has_output()) emit(text, std::strlen(text), false);
}

void qelScene_api_file::write_indented(const char* text) {
  if (!has_output()) return;
  IndentedWrite out(*this);
  out.feed(text_or_empty(text));
}

void qelScene_api_file::write_raw(const void* bytes, std::size_t count) {
  if (!has_output() || bytes == nullptr || count == 0) return;
  emit(static_cast<const char*>(bytes), count, true);
}

// Writes the two prefix characters and then two lowercase hex digits per byte, without quotes or
// indentation. The first chunk holds the prefix and 2047 bytes, later ones 2048, so a pair of
// digits is never split between chunks.
void qelScene_api_file::write_hex(const char* prefix, const unsigned char* bytes, std::size_t count) {
  char chunk[4096];
  std::size_t fill = 0;
  chunk[fill++] = prefix[0];
  chunk[fill++] = prefix[1];
  for (std::size_t i = 0; i < count; ++i) {
    if (fill + 2 > sizeof chunk) {
      emit(chunk, fill, true);
      fill = 0;
    }
    chunk[fill++] = kDigits[bytes[i] >> 4];
    chunk[fill++] = kDigits[bytes[i] & 0xF];
  }
  emit(chunk, fill, true);
}

// Writes a quoted string, or hex if the text holds a double quote, a line break or a byte from
// 0x80 up, which would not fit the quoted form. For example, a"b becomes xX612262. Null is written
// as an empty quoted string.
void qelScene_api_file::write_string(const char* text) {
  if (!has_output()) return;
  const char* value = text_or_empty(text);
  std::size_t length = 0;
  bool hex = false;
  for (; value[length] != '\0'; ++length) {
    const unsigned char c = static_cast<unsigned char>(value[length]);
    if (c == '"' || c == '\r' || c == '\n' || c >= 0x80) hex = true;
  }
  if (hex) {
    write_hex("xX", reinterpret_cast<const unsigned char*>(value), length);
    return;
  }
  IndentedWrite out(*this);
  out.feed("\"", 1);
  out.feed(value, length);
  out.feed("\"", 1);
}

// For strings in the middle of a line: setting level_ to 0 for the call keeps write_string() from
// putting indentation before the opening quote.
void qelScene_api_file::write_string_unindented(const char* text) {
  const int saved = level_;
  level_ = 0;
  write_string(text);
  level_ = saved;
}

void qelScene_api_file::write_blob(const void* bytes, int count) {
  if (!has_output()) return;
  // Null bytes or a negative count give an empty blob, which is the bare prefix bX.
  const std::size_t n = bytes == nullptr || count < 0 ? 0 : static_cast<std::size_t>(count);
  write_hex("bX", static_cast<const unsigned char*>(bytes), n);
}

void qelScene_api_file::write_buffer_text(const ShaderBuffer* buffer) {
  if (!has_output() || buffer == nullptr) return;
  // Binary content is written by its stored length because it may contain zero bytes, and without
  // indentation because added blanks would change the data.
  if (buffer->holds_binary()) {
    write_raw(buffer->text(), static_cast<std::size_t>(buffer->length()));
    return;
  }
  const char* text = text_or_empty(buffer->text());
  if (capture_ && buffer == current_ && indent_width() > 0) {
    // Indenting a buffer into itself: its storage moves while it grows, so work on a copy.
    std::string copy;
    try {
      copy = text;
    } catch (const std::bad_alloc&) {
      note(false);
      return;
    }
    write_indented(copy.c_str());
    return;
  }
  write_indented(text);
}

void qelScene_api_file::indent_more() {
  if (level_ < INT_MAX) ++level_;
}

void qelScene_api_file::indent_less() {
  // Stops at 0, since blanks() converts the width to an unsigned size and a negative level would
  // turn into an enormous one.
  if (level_ > 0) --level_;
}

void qelScene_api_file::append_binary_value(const void* value) {
  if (value != nullptr) note(accumulator_.append(value));
}

// Writes only the value, with no name or separator. The caller must pass memory laid out as the
// type demands: three floats for PT_COLOR, three doubles for PT_VECTOR, sixteen doubles for
// PT_MATRIX. Strings and shaders are expected as direct pointers, which is the form
// resolve_value() produces.
void qelScene_api_file::write_value(ParameterType type, const void* value) {
  if (!has_output()) return;
  if (is_array(type)) {
    write_array(element_of(type), static_cast<const ParameterArray*>(value));
    return;
  }
  // These types come before the null test because a null string still has to appear as "" to keep
  // the statement complete. The numeric types below write nothing for null.
  switch (type) {
    case PT_STRING:
    case PT_STRING_INDIRECT:
      write_string_unindented(static_cast<const char*>(value));
      return;
    case PT_SHADER: {
      const int saved = level_;
      // Lines of a nested shader are indented by two blanks, however deep the surrounding block
      // is, provided indentation is on.
      level_ = 2;
      write_buffer_text(static_cast<const ShaderBuffer*>(value));
      level_ = saved;
      return;
    }
    default:
      break;
  }
  if (value == nullptr) return;
  switch (type) {
    case PT_COLOR:
      write_plain("%g %g %g", float_at(value, 0), float_at(value, 1), float_at(value, 2));
      break;
    case PT_FLOAT4:
    case PT_FLOAT4_ALT:
      write_plain("%g %g %g %g", float_at(value, 0), float_at(value, 1), float_at(value, 2), float_at(value, 3));
      break;
    case PT_FLOAT:
      write_plain("%g", limited(float_at(value, 0)));
      break;
    case PT_DOUBLE:
      write_plain("%16.16f", double_at(value, 0));
      break;
    case PT_VECTOR:
      write_plain("%g %g %g", double_at(value, 0), double_at(value, 1), double_at(value, 2));
      break;
    case PT_INT:
    case PT_UINT:
      write_plain("%d", int_at(value, 0));
      break;
    case PT_BOOL:
      write_plain_text(int_at(value, 0) != 0 ? "on" : "off");
      break;
    case PT_MATRIX: {
      float m[16];
      for (std::size_t i = 0; i < 16; ++i) m[i] = static_cast<float>(double_at(value, i));
      write_plain("%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
                  m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
      break;
    }
    case PT_FLOAT2:
      write_plain("%g %g", float_at(value, 0), float_at(value, 1));
      break;
    case PT_INT2:
      write_plain("%d %d", int_at(value, 0), int_at(value, 1));
      break;
    case PT_INT3:
      write_plain("%d %d %d", int_at(value, 0), int_at(value, 1), int_at(value, 2));
      break;
    case PT_INT4:
      write_plain("%d %d %d %d", int_at(value, 0), int_at(value, 1), int_at(value, 2), int_at(value, 3));
      break;
    default:
      // Internal material parameters, sub-shader references and unknown codes carry no value text.
      break;
  }
}

void qelScene_api_file::write_array(ParameterType element, const ParameterArray* array) {
  // A missing array, or one without data, counts as empty. In text form that leaves just the two
  // brackets.
  const void* data = array == nullptr ? nullptr : array->data;
  const std::uint32_t count = data == nullptr ? 0 : array->count;
  // Booleans, vectors, four-float elements, matrices and strings stay text even with binary arrays
  // switched on.
  const bool binary = binary_arrays_ && (element == PT_COLOR || element == PT_FLOAT || element == PT_DOUBLE ||
                                         element == PT_INT || element == PT_UINT);
  const bool known =
      element_size(element) > 0 || element == PT_MATRIX || element == PT_STRING || element == PT_STRING_INDIRECT;
  // Leaves before the opening bracket, so an unsupported element type does not produce an empty
  // pair.
  if (!known) return;
  write_plain_text("[ ");
  if (binary) {
    write_binary_array(element, data, count);
  } else if (element == PT_MATRIX) {
    write_matrix_elements(static_cast<const qelMatrix*>(data), count);
  } else if (element == PT_STRING || element == PT_STRING_INDIRECT) {
    write_string_elements(static_cast<const char* const*>(data), count);
  } else {
    write_text_elements(element, static_cast<const char*>(data), count);
  }
  write_plain_text("] ");
}

// Starts a binary block with the bytes 1, 2, 3 and the kind letter, followed by the count in
// little-endian order on every platform. A count of 300 is 0x12C and is written as 2C 01 00 00.
void qelScene_api_file::write_block_header(char kind, std::uint32_t count) {
  const char header[4] = {0x01, 0x02, 0x03, kind};
  const unsigned char little_endian[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                          static_cast<unsigned char>(count >> 16),
                                          static_cast<unsigned char>(count >> 24)};
  write_raw(header, sizeof header);
  write_raw(little_endian, sizeof little_endian);
}

void qelScene_api_file::write_binary_array(ParameterType element, const void* data, std::uint32_t count) {
  // The default letter and the four-byte size serve both PT_INT and PT_UINT.
  char kind = 'i';
  std::uint32_t values = count;
  std::size_t value_size = sizeof(std::uint32_t);
  switch (element) {
    case PT_COLOR:
      kind = 'c';
      // The count in the header is in floats, not colours: two colours give kind c and a count of
      // 6. Clamping before the multiplication keeps the product within 32 bits.
      values = std::min(count, kMaxColours) * 3;
      break;
    case PT_FLOAT:
      kind = 'f';
      break;
    case PT_DOUBLE:
      kind = 'r';
      value_size = sizeof(double);
      break;
    default:
      break;
  }
  write_block_header(kind, values);
  // The values are copied as they lie in memory, so unlike the header they have the byte order of
  // the machine.
  write_raw(data, static_cast<std::size_t>(values) * value_size);
}

// Array elements differ from single values in two ways: doubles pass through limited(), and
// booleans appear as 1 and 0 instead of on and off. Other types share write_value().
void qelScene_api_file::write_element_text(ParameterType element, const void* value) {
  switch (element) {
    case PT_FLOAT:
      write_plain("%g", limited(float_at(value, 0)));
      break;
    case PT_DOUBLE:
      write_plain("%16.16f", limited(double_at(value, 0)));
      break;
    case PT_BOOL:
      write_plain_text(int_at(value, 0) != 0 ? "1" : "0");
      break;
    default:
      write_value(element, value);
      break;
  }
}

void qelScene_api_file::write_text_elements(ParameterType element, const char* data, std::uint32_t count) {
  const std::size_t size = element_size(element);
  for (std::uint32_t i = 0; i < count; ++i) {
    write_element_text(element, data + static_cast<std::size_t>(i) * size);
    // Commas stand only between elements, and a blank follows the last one. Three integers come
    // out as "1,2,3 " before the closing bracket. Comparing i + 1 with count avoids computing
    // count - 1.
    write_plain_text(i + 1 < count ? "," : " ");
    // Nine elements on the first line, eight on every further one.
    if (i > 0 && i % 8 == 0) {
      write_plain_text("\n");
      write_indented("");
    }
  }
}

// Puts each matrix on its own indented line, with a comma before the newline for all but the last.
void qelScene_api_file::write_matrix_elements(const qelMatrix* matrices, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const double* m = matrices[i].m;
    write_indented("");
    write_plain("%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g ", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
                m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    write_plain_text(i + 1 < count ? ",\n" : "\n");
  }
}

void qelScene_api_file::write_string_elements(const char* const* texts, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    write_string_unindented(texts[i]);
    write_plain_text(i + 1 < count ? "," : " ");
    if (i > 0 && i % 8 == 0) write_indented("");
    write_plain_text("\n");
  }
}

// ---- blocks ----

void qelScene_api_file::open_block() {
  write_plain_text(" {\n");
  indent_more();
}

void qelScene_api_file::close_block() {
  indent_less();
  write_indented("}\n");
}

void qelScene_api_file::save_style() { note(style_stack_.push(plain_style_)); }

void qelScene_api_file::restore_style() { plain_style_ = style_stack_.pop(); }

// Saves the current parameter style and sets a new one for the block. The matching end method must
// call restore_style(), otherwise later blocks pop the wrong entry.
void qelScene_api_file::open_styled_block(bool plain) {
  open_block();
  save_style();
  plain_style_ = plain;
}

void qelScene_api_file::reserved_1() {}

// The inline form leaves out the #define keyword. Parameters inside the group use the plain style.
bool qelScene_api_file::begin_group(const char* name, bool is_inline) {
  write_plain_text("\n");
  if (!is_inline) write_indented("#define ");
  write_indented("group ");
  write_string_unindented(name);
  open_styled_block(true);
  return true;
}

void qelScene_api_file::end_group() {
  close_block();
  restore_style();
}

bool qelScene_api_file::begin_object(const char* name, bool is_inline) {
  write_indented(is_inline ? "object " : "#define object ");
  write_string_unindented(name);
  open_styled_block(true);
  // While this mode is set, begin_settings() refuses to open options, camera or image blocks.
  // end_object() sets the mode back to top level.
  block_mode_ = kObject;
  return true;
}

void qelScene_api_file::end_object() {
  close_block();
  restore_style();
  block_mode_ = kTopLevel;
}

bool qelScene_api_file::begin_geometry(const char* type) {
  write_indented("geometry ");
  write_string_unindented(type);
  open_styled_block(false);
  return true;
}

void qelScene_api_file::end_geometry() {
  close_block();
  restore_style();
}

bool qelScene_api_file::begin_animation(const char* type, const char* name) {
  write_indented("animation ");
  write_string_unindented(type);
  write_indented(" ");
  write_string_unindented(name);
  open_styled_block(false);
  return true;
}

int qelScene_api_file::end_animation() {
  close_block();
  restore_style();
  return 0;
}

// Leaves plain_style_ alone, so parameters inside the block follow the style already in force.
bool qelScene_api_file::begin_load(const char* module) {
  write_indented("load ");
  write_string_unindented(module);
  open_block();
  return true;
}

void qelScene_api_file::end_load() { close_block(); }

// Shared start of the options, camera and image blocks. They are allowed only at top level, and in
// any other mode the call returns false and writes nothing. Capture is switched off so that the
// block reaches the file.
bool qelScene_api_file::begin_settings(int mode, const char* keyword, const char* name) {
  if (block_mode_ != kTopLevel) return false;
  capture_ = false;
  const std::string opening = std::string("\n") + keyword;
  if (name != nullptr) {
    write_indented((opening + " ").c_str());
    write_string_unindented(name);
    write_plain_text(" {\n");
  } else {
    // Without a name the brace belongs to the opening text itself, so "options" is followed
    // directly by " {".
    write_indented((opening + " {\n").c_str());
  }
  indent_more();
  plain_style_ = true;
  block_mode_ = mode;
  return true;
}

void qelScene_api_file::end_settings(int mode) {
  // The brace is written only if the block being closed is the one that was opened. The style and
  // the mode return to their top-level values in either case.
  if (block_mode_ == mode) close_block();
  plain_style_ = false;
  block_mode_ = kTopLevel;
}

bool qelScene_api_file::begin_options() { return begin_settings(kOptions, "options", nullptr); }

void qelScene_api_file::end_options() { end_settings(kOptions); }

bool qelScene_api_file::begin_camera(const char* name) { return begin_settings(kCamera, "camera", name); }

void qelScene_api_file::end_camera() { end_settings(kCamera); }

bool qelScene_api_file::begin_image() { return begin_settings(kImage, "image", nullptr); }

void qelScene_api_file::end_image() { end_settings(kImage); }

bool qelScene_api_file::begin_output(const char* a, const char* b, const char* c) {
  write_indented("output ");
  write_string_unindented(a);
  write_plain_text(" ");
  write_string_unindented(b);
  write_plain_text(" ");
  write_string_unindented(c);
  open_block();
  // An output block switches to the quoted style, and end_output() sets the plain style outright
  // instead of popping a saved one. That matches the style begin_settings() gives to the
  // surrounding block.
  plain_style_ = false;
  return true;
}

void qelScene_api_file::end_output() {
  close_block();
  plain_style_ = true;
}

bool qelScene_api_file::begin_light(const char* name) {
  write_plain_text("\n");
  write_indented("light ");
  write_string_unindented(name);
  open_block();
  return true;
}

void qelScene_api_file::end_light() { close_block(); }

bool qelScene_api_file::begin_accel(const char* name) {
  write_indented("\naccel ");
  write_string_unindented(name);
  open_styled_block(false);
  return true;
}

void qelScene_api_file::end_accel() {
  close_block();
  restore_style();
}

// ---- transforms ----

void qelScene_api_file::write_matrix_statement(const char* keyword, const qelMatrix& matrix) {
  const double* m = matrix.m;
  write_formatted("%s %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g\n", keyword, static_cast<float>(m[0]),
                  static_cast<float>(m[1]), static_cast<float>(m[2]), static_cast<float>(m[3]),
                  static_cast<float>(m[4]), static_cast<float>(m[5]), static_cast<float>(m[6]),
                  static_cast<float>(m[7]), static_cast<float>(m[8]), static_cast<float>(m[9]),
                  static_cast<float>(m[10]), static_cast<float>(m[11]), static_cast<float>(m[12]),
                  static_cast<float>(m[13]), static_cast<float>(m[14]), static_cast<float>(m[15]));
}

void qelScene_api_file::transform(const qelMatrix& matrix) { write_matrix_statement("transform", matrix); }

void qelScene_api_file::set_transform(const qelMatrix& matrix) { write_matrix_statement("set transform", matrix); }

void qelScene_api_file::scale(const double& x, const double& y, const double& z) {
  write_formatted("scale %g %g %g\n", x, y, z);
}

void qelScene_api_file::rotate(const double& x, const double& y, const double& z) {
  write_formatted("rotate %g %g %g\n", x, y, z);
}

void qelScene_api_file::translate(const double& x, const double& y, const double& z) {
  write_formatted("translate %g %g %g\n", x, y, z);
}

bool qelScene_api_file::begin_matrix(const char* name) {
  write_indented("#define matrix ");
  write_string_unindented(name);
  open_block();
  return true;
}

void qelScene_api_file::end_matrix() { close_block(); }

// ---- materials and shaders ----

bool qelScene_api_file::begin_material(const char* name, bool is_inline) {
  if (!is_inline) write_indented("\n#define ");
  write_indented("material ");
  write_string_unindented(name);
  open_block();
  return true;
}

bool qelScene_api_file::use_material(const char* name) {
  write_indented("material ");
  write_string_unindented(name);
  write_plain_text("\n");
  return true;
}

void qelScene_api_file::end_material() { close_block(); }

// The blank is included when shader text follows directly. assign_shader_id() asks for the bare
// keyword because its own format begins with a blank.
void qelScene_api_file::write_shader_keyword(int kind, bool with_blank) {
  switch (kind) {
    case 0:
      write_indented(with_blank ? "surface " : "surface");
      break;
    case 1:
      write_indented(with_blank ? "shadow " : "shadow");
      break;
    case 2:
      write_indented(with_blank ? "volume " : "volume");
      break;
    case 3:
      write_indented(with_blank ? "reflection map " : "reflection map");
      break;
    default:
      // An unknown kind is written as a surface shader, with a comment line in the scene to make
      // the choice visible.
      write_indented("// assuming surface shader\n");
      write_indented(with_blank ? "surface " : "surface");
      break;
  }
}

void qelScene_api_file::assign_shader(int kind, ShaderBuffer* shader) {
  // A null shader writes nothing, so no keyword is left without a body.
  if (shader == nullptr) return;
  write_shader_keyword(kind, true);
  write_buffer_text(shader);
  write_indented("\n");
}

void qelScene_api_file::assign_shader_id(int kind, int shader_id) {
  write_shader_keyword(kind, false);
  write_plain(" %d\n", shader_id);
}

ShaderBuffer* qelScene_api_file::new_buffer() {
  try {
    // The vector owns the buffers and callers get plain pointers. Since each buffer is a separate
    // allocation, those pointers stay valid when the vector grows.
    all_buffers_.push_back(std::make_unique<ShaderBuffer>());
  } catch (const std::bad_alloc&) {
    note(false);
    return nullptr;
  }
  return all_buffers_.back().get();
}

// Saves destination, current buffer and parameter style for end_shader(), which pops the same
// three stacks. Both ways of starting a shader must call this before they change any of these
// values.
void qelScene_api_file::save_shader_state() {
  note(capture_stack_.push(capture_));
  note(shader_stack_.push(current_));
  save_style();
  plain_style_ = false;
}

// A named shader is written to the file as a definition. Without a name the shader goes into a
// fresh buffer, which current_shader() returns so that it can be assigned later.
bool qelScene_api_file::begin_shader(const char* name, const char* type) {
  save_shader_state();
  if (name != nullptr) {
    capture_ = false;
    write_indented("#define shader ");
    write_string_unindented(name);
    write_plain_text(" ");
    write_string_unindented(type);
    open_block();
    return true;
  }
  current_ = new_buffer();
  capture_ = true;
  // The captured text starts at the left margin, and write_buffer_text() adds indentation when the
  // buffer is placed. The old level is pushed first so that end_shader() can bring it back.
  note(indent_stack_.push(level_));
  level_ = 0;
  write_string(type);
  open_block();
  return true;
}

// Defines a shader under a number instead of a name, which link_parameter() and assign_shader_id()
// can then refer to. The type is written without quotes here.
bool qelScene_api_file::define_shader(const char* type, int shader_id) {
  save_shader_state();
  capture_ = false;
  if (has_output()) {
    char id_text[16];
    std::snprintf(id_text, sizeof id_text, "%d ", shader_id);
    // One object for all four pieces gives the line a single indentation. It is flushed at the end
    // of this block, before the level changes.
    IndentedWrite out(*this);
    out.feed("#define shader ");
    out.feed(id_text);
    out.feed(text_or_empty(type));
    out.feed(" {\n");
  }
  indent_more();
  return true;
}

void qelScene_api_file::end_shader() {
  indent_less();
  if (capture_) {
    // Captured text ends without a newline because the place of use adds its own ending:
    // assign_shader() a newline, inline_parameter() a comma and a newline.
    write_indented("}");
    // Popped only for captured shaders, since only begin_shader() without a name pushed a level.
    level_ = indent_stack_.pop();
  } else {
    write_indented("}\n");
  }
  restore_style();
  // The saved pointer is dropped, not put back: current_ still refers to the buffer just finished,
  // so current_shader() can hand it out. To return to an outer captured shader after a nested one,
  // call push_shader() before it and pop_shader() after it.
  shader_stack_.pop();
  // Restored last, because the test above and the closing brace both need the inner shader's
  // destination.
  capture_ = capture_stack_.pop();
}

ShaderBuffer* qelScene_api_file::current_shader() { return current_; }

void qelScene_api_file::push_shader() { note(shader_stack_.push(current_)); }

void qelScene_api_file::pop_shader() { current_ = shader_stack_.pop(); }

// ---- parameters ----

const void* qelScene_api_file::resolve_value(ParameterType type, const void* value, std::string& copy) {
  if (type == PT_SHADER) {
    return value == nullptr ? nullptr : *static_cast<ShaderBuffer* const*>(value);
  }
  if (type != PT_STRING_INDIRECT) return value;
  const char* text = value == nullptr ? nullptr : *static_cast<const char* const*>(value);
  try {
    copy = text_or_empty(text);
  } catch (const std::bad_alloc&) {
    // The copy is still empty here, so the value is written as an empty string and the failure is
    // recorded.
    note(false);
  }
  return copy.c_str();
}

// In plain style the result is a line such as: samples 4. In the other style the name is quoted
// and a comma ends the line: "samples" 4, as shader parameters need.
bool qelScene_api_file::parameter(const char* name, ParameterType type, const void* value) {
  if (!has_output()) return true;
  std::string copy;
  const void* resolved = resolve_value(type, value, copy);
  if (plain_style_) {
    {
      // The inner scope flushes the name before write_value() sends the value, which would
      // otherwise come out first.
      IndentedWrite out(*this);
      out.feed(text_or_empty(name));
      out.feed(" ", 1);
    }
    write_value(type, resolved);
    write_plain_text("\n");
  } else {
    write_string(name);
    write_plain_text(" ");
    write_value(type, resolved);
    write_plain_text(",\n");
  }
  return true;
}

// Refers to a shader by its number, so a link to shader 5 ends in " ! 5,". inline_parameter()
// places the shader's whole text after the same mark.
bool qelScene_api_file::link_parameter(const char* name, int shader_id) {
  write_string(name);
  write_plain(" ! %d,\n", shader_id);
  return true;
}

bool qelScene_api_file::inline_parameter(const char* name, ShaderBuffer* shader) {
  write_string(name);
  write_plain_text(" ! ");
  write_buffer_text(shader);
  write_indented(",\n");
  return true;
}

// Opens an array that is filled by array_element() and closed by end_array(). Clearing the counter
// and the accumulator here means arrays cannot be nested.
bool qelScene_api_file::begin_array(const char* name) {
  write_string(name);
  write_plain_text(" [\n");
  indent_more();
  write_indented("");
  element_count_ = 0;
  accumulator_.clear();
  return true;
}

void qelScene_api_file::end_array() {
  // Binary elements are held back until now because the block header must state their number
  // first. Text elements were already written as they came, which leaves the accumulator empty.
  if (!accumulator_.empty()) {
    write_block_header(binary_kind_, static_cast<std::uint32_t>(accumulator_.count()));
    write_raw(accumulator_.data(), accumulator_.count() * sizeof(std::uint32_t));
  }
  accumulator_.clear();
  write_plain_text(" ],\n");
  indent_less();
}

// With binary arrays on, colours, floats and integers are collected; everything else is written as
// text at once. An array should hold a single type, because the last collected element sets the
// kind letter for the whole block.
void qelScene_api_file::array_element(ParameterType type, const void* value) {
  if (binary_arrays_ && (type == PT_COLOR || type == PT_FLOAT || type == PT_INT)) {
    if (value == nullptr) return;
    if (type == PT_COLOR) {
      binary_kind_ = 'c';
      const char* components = static_cast<const char*>(value);
      // A colour adds three separate values, so the count that end_array() writes is again in
      // floats: four colours give 12.
      append_binary_value(components);
      append_binary_value(components + sizeof(float));
      append_binary_value(components + 2 * sizeof(float));
    } else {
      binary_kind_ = type == PT_FLOAT ? 'f' : 'i';
      append_binary_value(value);
    }
    return;
  }
  if (!has_output()) return;
  std::string copy;
  const void* resolved = resolve_value(type, value, copy);
  // The separator is written ahead of each element but the first, so no comma is left over at the
  // end. The seventh float, at a count of 6, starts a new line.
  if (element_count_ > 0) {
    // Colours stand two to a line, other elements six.
    if ((type == PT_COLOR && element_count_ % 2 == 0) || element_count_ % 6 == 0) {
      write_plain_text(",\n");
      write_indented("");
    } else {
      write_plain_text(", ");
    }
  }
  write_value(type, resolved);
  ++element_count_;
}

// ---- statements ----

int qelScene_api_file::reserved_51() { return 10; }

int qelScene_api_file::reserved_52(std::uint64_t) { return 10; }

int qelScene_api_file::reserved_53() { return 0; }

void qelScene_api_file::attribute(const char* key, const char* value) {
  write_indented("attribute ");
  write_string_unindented(key);
  write_plain_text(" ");
  write_string_unindented(value);
  write_plain_text("\n");
}

// The text is written as it is and not used as a format, so percent signs have no special meaning.
void qelScene_api_file::printf(const char* text) { write_indented(text); }

// Replaces the whole option word, including the setting for indentation, and overrides the binary
// array choice made at construction.
void qelScene_api_file::set_options(std::uint32_t bits) {
  option_word_ = bits;
  binary_arrays_ = (bits & kOptionBinaryArrays) != 0;
}

void qelScene_api_file::version(std::uint32_t number) {
  // The all-ones value selects the default version, 20.
  write_formatted("version %d\n\n", number == 0xFFFFFFFFu ? 20 : static_cast<int>(number));
}

void qelScene_api_file::reserved_58(bool) {}

void qelScene_api_file::progress(const char* text, float fraction) {
  write_indented("progress ");
  write_string_unindented(text);
  write_plain(" %.3f\n\n", static_cast<double>(fraction));
}

void qelScene_api_file::icon(const void* bytes, int count) {
  write_indented("icon ");
  write_blob(bytes, count);
  write_indented("\n");
}

void qelScene_api_file::blob(const char* name, const void* bytes, int count) {
  if (has_output()) {
    // The name and its blank must be flushed before write_blob() writes, hence the narrow scope.
    // The name is not quoted.
    IndentedWrite out(*this);
    out.feed(text_or_empty(name));
    out.feed(" ", 1);
  }
  write_blob(bytes, count);
  write_indented("\n");
}

void qelScene_api_file::id(std::uint32_t value) { write_formatted("id %u\n", value); }

void qelScene_api_file::flags(std::uint32_t value) { write_formatted("flags %u\n", value); }

bool qelScene_api_file::reserved_64() { return false; }

bool qelScene_api_file::render() {
  write_indented("\nrender\n");
  return true;
}

// Unlike printf(), which puts bare text into the scene, this wraps it in a #print statement.
void qelScene_api_file::print(const char* text) {
  write_indented("#print \"");
  write_indented(text);
  write_plain_text("\"\n");
}

void qelScene_api_file::error(const char* text) {
  write_indented("#error \"");
  write_indented(text);
  write_plain_text("\"\n");
}

bool qelScene_api_file::modify_camera(const char* name) {
  // The camera opening begins with a newline, so #modify stands alone on the line before it. The
  // result is that of begin_camera(), which is false outside top level.
  write_indented("#modify ");
  return begin_camera(name);
}
