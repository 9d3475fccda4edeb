#include "shaderbuffer.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The storage is capacity + 2 bytes and must stay addressable by an int length.
constexpr std::int64_t kMaxCapacity = INT_MAX - 2;

}  // namespace

ShaderBuffer::ShaderBuffer() : name_{'E', 'R', 'R', 'O', 'R', '\0', '\0', '\0'} {}

bool ShaderBuffer::append(const void* bytes, int length) {
  if (length < 0 || (bytes == nullptr && length > 0)) return false;
  if (!append_bytes(static_cast<const char*>(bytes), static_cast<std::size_t>(length))) return false;
  // Set only after the bytes are in; text appends leave the flag alone.
  holds_binary_ = true;
  return true;
}

bool ShaderBuffer::append(const char* text) { return append_text(text, text == nullptr ? 0 : std::strlen(text)); }

bool ShaderBuffer::append_text(const char* text, std::size_t count) {
  if (text == nullptr && count > 0) return false;
  return append_bytes(text, count);
}

bool ShaderBuffer::append_bytes(const char* bytes, std::size_t count) {
  const std::int64_t needed = static_cast<std::int64_t>(length_) + 1;
  // Checked while count is still unsigned and before any sum, so a huge count cannot wrap around
  // in the cast.
  if (count >= static_cast<std::size_t>(kMaxCapacity - needed)) return false;
  const std::int64_t number = static_cast<std::int64_t>(count);
  if (needed + number >= capacity_) {
    // From capacity 0, adding 10 bytes gives 522, and 524 bytes are allocated. Doubling keeps
    // repeated small appends from copying each time.
    std::int64_t grown = number + 2 * static_cast<std::int64_t>(capacity_) + 512;
    if (grown > kMaxCapacity) grown = kMaxCapacity;
    std::vector<char> larger;
    try {
      larger.resize(static_cast<std::size_t>(grown) + 2);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!storage_.empty()) std::memcpy(larger.data(), storage_.data(), static_cast<std::size_t>(length_) + 1);
    // The bytes may come from the old storage, so they are copied before it is released.
    if (count > 0) std::memcpy(larger.data() + length_, bytes, count);
    storage_.swap(larger);
    capacity_ = static_cast<int>(grown);
  } else if (count > 0) {
    // The source may overlap this same storage, which memcpy does not allow.
    std::memmove(storage_.data() + length_, bytes, count);
  }
  length_ += static_cast<int>(count);
  storage_[static_cast<std::size_t>(length_)] = '\0';
  return true;
}
