/*
 * Keeps a log of the calls made on a RecordingApi, to be queried afterwards. Each interface method
 * creates its entry through record() and appends operands with add_number(), add_handle() or
 * decode(), which extend the readable line along with the typed fields. Entries stay in call order
 * in calls, and the query methods only read them. Shader handles are simulated: handles_ supplies
 * numbered addresses, while current_ and saved_ follow the calls that begin, end, push and pop
 * shaders.
 */
#include "recording_api.h"

#include <cstdio>
#include <utility>

namespace qeltest {

namespace {

std::string shown(const char* text) { return text != nullptr ? std::string(text) : std::string("-"); }

// Whole numbers in full (ids, flags, counts), others as "%g".
std::string number_text(double value) {
  char buffer[64];
  // The range test comes first because converting a double outside the long long range is
  // undefined; 1e18 lies below that limit of about 9.22e18. NaN and infinity fail the test and
  // take the "%g" branch. So 3.0 becomes "3" and 2.5 becomes "2.5".
  if (value > -1e18 && value < 1e18 && value == static_cast<double>(static_cast<long long>(value))) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", value);
  }
  return buffer;
}

template <typename T>
void read_numbers(std::vector<double>& out, const void* value, std::size_t count) {
  // value must point to at least count items of T. The numbers are appended, so whatever out
  // already holds stays in front.
  const T* items = static_cast<const T*>(value);
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<double>(items[i]));
}

// Numbers per element of the element types that carry numbers, 0 for the others.
std::size_t numbers_per_element(std::uint32_t element) {
  switch (element) {
    case PT_COLOR:
      return 3;
    case PT_FLOAT4:
    case PT_FLOAT4_ALT:
    case PT_INT4:
      return 4;
    case PT_FLOAT:
    case PT_DOUBLE:
    case PT_INT:
    case PT_BOOL:
    case PT_UINT:
      return 1;
    case PT_VECTOR:
    case PT_INT3:
      return 3;
    case PT_MATRIX:
      return 16;
    case PT_FLOAT2:
    case PT_INT2:
      return 2;
    default:
      return 0;
  }
}

void read_elements(std::vector<double>& out, std::uint32_t element, const void* value, std::size_t count) {
  // count is in elements, n in single numbers: two PT_INT3 elements give n = 6. The cases below
  // group the types by how their numbers are stored, so a new numeric type needs an entry both
  // here and in numbers_per_element().
  const std::size_t n = numbers_per_element(element) * count;
  switch (element) {
    case PT_COLOR:
    case PT_FLOAT4:
    case PT_FLOAT4_ALT:
    case PT_FLOAT:
    case PT_FLOAT2:
      read_numbers<float>(out, value, n);
      break;
    case PT_DOUBLE:
    case PT_VECTOR:
    case PT_MATRIX:
      read_numbers<double>(out, value, n);
      break;
    case PT_INT:
    // Read as a 32-bit integer, so each boolean must occupy four bytes in the caller's storage.
    case PT_BOOL:
    case PT_INT2:
    case PT_INT3:
    case PT_INT4:
      read_numbers<std::int32_t>(out, value, n);
      break;
    case PT_UINT:
      read_numbers<std::uint32_t>(out, value, n);
      break;
    default:
      break;
  }
}

}  // namespace

RecordingApi::RecordingApi() = default;

RecordingApi::~RecordingApi() = default;

std::vector<std::string> RecordingApi::lines() const {
  std::vector<std::string> out;
  for (const auto& call : calls) out.push_back(call.line);
  return out;
}

std::vector<std::string> RecordingApi::lines(const std::string& op) const {
  std::vector<std::string> out;
  for (const auto& call : calls) {
    if (call.op == op) out.push_back(call.line);
  }
  return out;
}

// A name set several times appears once per call, in call order.
std::vector<std::string> RecordingApi::parameter_names() const {
  std::vector<std::string> out;
  for (const auto& call : calls) {
    if (call.op == "parameter") out.push_back(call.name);
  }
  return out;
}

// Returns the first match in call order, or null. The pointer leads into calls, so use it before
// anything more is recorded.
const RecordedCall* RecordingApi::find_parameter(const std::string& name) const {
  for (const auto& call : calls) {
    if (call.op == "parameter" && call.name == name) return &call;
  }
  return nullptr;
}

// A handle is the address of an int in handles_, so the lookup compares addresses and does not
// dereference the argument. A null or foreign pointer yields 0, which no issued handle uses
// because numbering starts at 1.
int RecordingApi::handle_number(const ShaderBuffer* handle) const {
  for (const int& number : handles_) {
    if (reinterpret_cast<const ShaderBuffer*>(&number) == handle) return number;
  }
  return 0;
}

// Appends an entry and returns a reference to it, so that callers can add operands in the same
// expression; use it before the next record() call. With both texts null the line is just op. If
// only name is null it is shown as "-", which keeps text in second place: "op - a".
RecordedCall& RecordingApi::record(std::string op, const char* name, const char* text) {
  RecordedCall call;
  // The line copies op before the next statement moves it away; in the other order the line would
  // start from a moved-from string.
  call.line = op;
  call.op = std::move(op);
  if (name != nullptr || text != nullptr) {
    call.name = shown(name);
    call.line += " " + call.name;
  }
  if (text != nullptr) {
    call.text = text;
    call.line += " " + call.text;
  }
  calls.push_back(std::move(call));
  return calls.back();
}

void RecordingApi::add_number(RecordedCall& call, double value) {
  call.values.push_back(value);
  call.line += " " + number_text(value);
}

// Null and unknown handles both store 0 in values, but the line tells them apart: " null" against
// " #0".
void RecordingApi::add_handle(RecordedCall& call, const ShaderBuffer* handle) {
  const int number = handle_number(handle);
  call.values.push_back(number);
  call.line += handle == nullptr ? std::string(" null") : " #" + std::to_string(number);
}

void RecordingApi::decode(RecordedCall& call, ParameterType type, const void* value) {
  call.type = type;
  call.line += " " + std::to_string(type);
  // A shader value is a pointer to a handle, not the handle itself. This branch stands before the
  // general null test so that a null value is logged as a null handle, " null", instead of "
  // (null)".
  if (type == PT_SHADER) {
    add_handle(call, value != nullptr ? *static_cast<ShaderBuffer* const*>(value) : nullptr);
    return;
  }
  if (value == nullptr) {
    // The marker is limited to types from which data would have been read below; for others the
    // line ends after the type number.
    if (numbers_per_element(type) > 0 || type == PT_STRING || type == PT_STRING_INDIRECT || is_array(type)) {
      call.line += " (null)";
    }
    return;
  }
  if (type == PT_STRING || type == PT_STRING_INDIRECT) {
    // PT_STRING passes the characters themselves, PT_STRING_INDIRECT the address of a pointer to
    // them. That inner pointer may be null and is then shown as "-".
    const char* text = type == PT_STRING ? static_cast<const char*>(value) : *static_cast<const char* const*>(value);
    call.text = shown(text);
    call.line += " " + call.text;
    return;
  }
  if (is_array(type)) {
    const auto* array = static_cast<const ParameterArray*>(value);
    // The size is recorded before the data pointer is tested, so an array of four without data
    // still shows "[4]".
    call.count = array->count;
    call.line += " [" + std::to_string(array->count) + "]";
    if (array->data == nullptr) return;
    const std::uint32_t element = element_of(type);
    if (element == PT_STRING || element == PT_STRING_INDIRECT) {
      // Both text element types are arrays of text pointers.
      const auto* texts = static_cast<const char* const*>(array->data);
      // Text elements go into the line alone; call.text and call.values stay as they were.
      for (std::uint32_t i = 0; i < array->count; ++i) call.line += " " + shown(texts[i]);
      return;
    }
    // Reading appends to call.values, so first marks where this array's numbers begin and the loop
    // prints just those.
    const std::size_t first = call.values.size();
    read_elements(call.values, element, array->data, array->count);
    for (std::size_t i = first; i < call.values.size(); ++i) call.line += " " + number_text(call.values[i]);
    return;
  }
  const std::size_t first = call.values.size();
  read_elements(call.values, type, value, 1);
  for (std::size_t i = first; i < call.values.size(); ++i) call.line += " " + number_text(call.values[i]);
}

void RecordingApi::reserved_1() { record("reserved_1"); }

bool RecordingApi::begin_group(const char* name, bool is_inline) {
  // A null name is left out of the line, giving "begin_group inline" with no "-" in between.
  record("begin_group", name).line += is_inline ? " inline" : " define";
  return true;
}

void RecordingApi::end_group() { record("end_group"); }

bool RecordingApi::begin_object(const char* name, bool is_inline) {
  record("begin_object", name).line += is_inline ? " inline" : " define";
  return true;
}

void RecordingApi::end_object() { record("end_object"); }

bool RecordingApi::begin_geometry(const char* type) {
  record("begin_geometry", type);
  return true;
}

void RecordingApi::end_geometry() { record("end_geometry"); }

bool RecordingApi::begin_animation(const char* type, const char* name) {
  // Passing "-" for a null name makes record() write both operands in every case, so a null type
  // is shown as "-" too.
  record("begin_animation", type, name != nullptr ? name : "-");
  return true;
}

int RecordingApi::end_animation() {
  record("end_animation");
  return 0;
}

bool RecordingApi::begin_load(const char* module) {
  record("begin_load", module);
  return true;
}

void RecordingApi::end_load() { record("end_load"); }

bool RecordingApi::begin_options() {
  record("begin_options");
  return true;
}

void RecordingApi::end_options() { record("end_options"); }

bool RecordingApi::begin_camera(const char* name) {
  // Always shown, also for a null name ("-").
  RecordedCall& call = record("begin_camera");
  call.name = shown(name);
  call.line += " " + call.name;
  return true;
}

void RecordingApi::end_camera() { record("end_camera"); }

bool RecordingApi::begin_image() {
  record("begin_image");
  return true;
}

void RecordingApi::end_image() { record("end_image"); }

bool RecordingApi::begin_output(const char* a, const char* b, const char* c) {
  // The first two texts land in the name and text fields; the third is kept in the line only.
  record("begin_output", a, b != nullptr ? b : "-").line += " " + shown(c);
  return true;
}

void RecordingApi::end_output() { record("end_output"); }

bool RecordingApi::begin_light(const char* name) {
  record("begin_light", name);
  return true;
}

void RecordingApi::end_light() { record("end_light"); }

bool RecordingApi::begin_accel(const char* name) {
  record("begin_accel", name);
  return true;
}

void RecordingApi::end_accel() { record("end_accel"); }

void RecordingApi::transform(const qelMatrix& matrix) {
  RecordedCall& call = record("transform");
  for (double element : matrix.m) add_number(call, element);
}

void RecordingApi::set_transform(const qelMatrix& matrix) {
  RecordedCall& call = record("set_transform");
  for (double element : matrix.m) add_number(call, element);
}

void RecordingApi::scale(const double& x, const double& y, const double& z) {
  RecordedCall& call = record("scale");
  for (double v : {x, y, z}) add_number(call, v);
}

void RecordingApi::rotate(const double& x, const double& y, const double& z) {
  RecordedCall& call = record("rotate");
  for (double v : {x, y, z}) add_number(call, v);
}

void RecordingApi::translate(const double& x, const double& y, const double& z) {
  RecordedCall& call = record("translate");
  for (double v : {x, y, z}) add_number(call, v);
}

bool RecordingApi::begin_matrix(const char* name) {
  record("begin_matrix", name);
  return true;
}

void RecordingApi::end_matrix() { record("end_matrix"); }

bool RecordingApi::begin_material(const char* name, bool is_inline) {
  record("begin_material", name).line += is_inline ? " inline" : " define";
  return true;
}

bool RecordingApi::use_material(const char* name) {
  record("use_material", name);
  return true;
}

void RecordingApi::end_material() { record("end_material"); }

void RecordingApi::assign_shader(int kind, ShaderBuffer* shader) {
  RecordedCall& call = record("assign_shader");
  add_number(call, kind);
  add_handle(call, shader);
}

void RecordingApi::assign_shader_id(int kind, int shader_id) {
  RecordedCall& call = record("assign_shader_id");
  add_number(call, kind);
  add_number(call, shader_id);
}

bool RecordingApi::begin_shader(const char* name, const char* type) {
  // The current handle is saved for named shaders too, so that end_shader() has one entry to drop
  // per begin. Only an unnamed shader gets a new handle and becomes current.
  saved_.push_back(current_);
  RecordedCall& call = record("begin_shader", name != nullptr ? name : "-", type != nullptr ? type : "-");
  if (name == nullptr) {
    // The number is the size before the push plus one, so the first unnamed shader is #1. The
    // element's address becomes the handle, so handles_ must keep its elements in place while
    // handles are in use.
    handles_.push_back(static_cast<int>(handles_.size()) + 1);
    current_ = reinterpret_cast<ShaderBuffer*>(&handles_.back());
    add_handle(call, current_);
  }
  return true;
}

bool RecordingApi::define_shader(const char* type, int shader_id) {
  // Gives end_shader() its entry to drop. A numbered shader gets no handle, so current_ is
  // unchanged.
  saved_.push_back(current_);
  add_number(record("define_shader", type), shader_id);
  return true;
}

void RecordingApi::end_shader() {
  // As in the protocol: the saved handle is dropped, the shader just ended stays current.
  if (!saved_.empty()) saved_.pop_back();
  record("end_shader");
}

ShaderBuffer* RecordingApi::current_shader() {
  // Logging the returned handle lets its number be matched with later inline_parameter() and
  // assign_shader() entries.
  add_handle(record("current_shader"), current_);
  return current_;
}

void RecordingApi::push_shader() {
  saved_.push_back(current_);
  record("push_shader");
}

void RecordingApi::pop_shader() {
  // Unlike end_shader(), this restores the saved handle. With #1 current, push_shader(), an
  // unnamed begin_shader() that makes #2 and its end_shader() leave #2 current and #1 saved; this
  // call then brings back #1. With nothing saved, no shader is current afterwards.
  if (!saved_.empty()) {
    current_ = saved_.back();
    saved_.pop_back();
  } else {
    current_ = nullptr;
  }
  record("pop_shader");
}

bool RecordingApi::parameter(const char* name, ParameterType type, const void* value) {
  decode(record("parameter", name), type, value);
  return true;
}

bool RecordingApi::link_parameter(const char* name, int shader_id) {
  add_number(record("link_parameter", name), shader_id);
  return true;
}

bool RecordingApi::inline_parameter(const char* name, ShaderBuffer* shader) {
  add_handle(record("inline_parameter", name), shader);
  return true;
}

bool RecordingApi::begin_array(const char* name) {
  record("begin_array", name);
  return true;
}

void RecordingApi::end_array() { record("end_array"); }

void RecordingApi::array_element(ParameterType type, const void* value) {
  decode(record("array_element"), type, value);
}

int RecordingApi::reserved_51() {
  record("reserved_51");
  return 0;
}

int RecordingApi::reserved_52(std::uint64_t value) {
  // A double holds whole numbers exactly up to 2^53; larger values are recorded rounded.
  add_number(record("reserved_52"), static_cast<double>(value));
  return 0;
}

int RecordingApi::reserved_53() {
  record("reserved_53");
  return 0;
}

void RecordingApi::attribute(const char* key, const char* value) {
  record("attribute", key, value != nullptr ? value : "-");
}

void RecordingApi::printf(const char* text) { record("printf", text); }

void RecordingApi::set_options(std::uint32_t bits) { add_number(record("set_options"), bits); }

void RecordingApi::version(std::uint32_t number) { add_number(record("version"), number); }

void RecordingApi::reserved_58(bool value) { add_number(record("reserved_58"), value ? 1 : 0); }

// The float is widened to double: 0.1f is printed as "0.1" by the six digits of "%g", but values
// holds about 0.100000001.
void RecordingApi::progress(const char* text, float fraction) { add_number(record("progress", text), fraction); }

// The data pointer is ignored; the entry holds only the count.
void RecordingApi::icon(const void*, int count) { add_number(record("icon"), count); }

void RecordingApi::blob(const char* name, const void*, int count) { add_number(record("blob", name), count); }

void RecordingApi::id(std::uint32_t value) { add_number(record("id"), value); }

void RecordingApi::flags(std::uint32_t value) { add_number(record("flags"), value); }

// The only bool method here that returns false; the others report success whatever their
// arguments.
bool RecordingApi::reserved_64() {
  record("reserved_64");
  return false;
}

bool RecordingApi::render() {
  record("render");
  return true;
}

// The message is passed as record()'s name operand, so it is found in call.name and not in
// call.text. A null message gives the bare op.
void RecordingApi::print(const char* text) { record("print", text); }

void RecordingApi::error(const char* text) { record("error", text); }

}  // namespace qeltest
