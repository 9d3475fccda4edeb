// The captured text of one inline shader: what the text writer hands out as a ShaderBuffer handle.
#pragma once

#include <cstddef>
#include <vector>

struct ShaderBuffer {
 public:
  // An empty buffer: no text (text() is null), capacity -1, name "ERROR".
  ShaderBuffer();

  ShaderBuffer(const ShaderBuffer&) = delete;
  ShaderBuffer& operator=(const ShaderBuffer&) = delete;

  // Appends `length` bytes, which may contain zeros, and marks the buffer as holding binary data.
  // A negative length or null bytes with a positive length append nothing and return false.
  // The bytes may lie inside this buffer's own text. Returns false, leaving the buffer as it was,
  // when the text would pass 2^31 - 3 bytes or memory runs out.
  bool append(const void* bytes, int length);
  // Appends a NUL-terminated text (a null text counts as empty) without marking binary data.
  bool append(const char* text);
  // Appends `count` bytes of text that need no terminating zero, without marking binary data.
  bool append_text(const char* text, std::size_t count);

  // The captured text, NUL-terminated; null until the first append.
  const char* text() const { return storage_.empty() ? nullptr : storage_.data(); }
  // Bytes of text, without the terminating zero.
  int length() const { return length_; }
  // Room for text; -1 until the first append.
  int capacity() const { return capacity_; }
  // True once bytes were appended with an explicit length.
  bool holds_binary() const { return holds_binary_; }
  // Always "ERROR"; kept for the handle's layout, nothing reads it.
  const char* name() const { return name_; }

 private:
  bool append_bytes(const char* bytes, std::size_t count);

  char name_[8];
  std::vector<char> storage_;
  int length_ = 0;
  int capacity_ = -1;
  bool holds_binary_ = false;
};
