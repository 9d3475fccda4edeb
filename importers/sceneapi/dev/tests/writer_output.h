// A text writer over an in-memory stream, and helpers to read back what it wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "memory_stream.h"
#include "qelscene_api_file.h"

class WriterOutput {
 public:
  explicit WriterOutput(bool binary_arrays = false)
      : writer_(std::make_unique<qelScene_api_file>(stream_.stream(), binary_arrays)) {}
  // The writer goes before its stream.
  ~WriterOutput() { writer_.reset(); }
  WriterOutput(const WriterOutput&) = delete;
  WriterOutput& operator=(const WriterOutput&) = delete;

  qelScene_api_file& writer() { return *writer_; }
  qelScene_api_file* operator->() { return writer_.get(); }

  // Everything written so far.
  std::string all() { return stream_.contents(); }
  // What was written since the previous call of fresh().
  std::string fresh() {
    std::string bytes = all();
    std::string result = bytes.substr(mark_);
    mark_ = bytes.size();
    return result;
  }

 private:
  std::size_t mark_ = 0;
  qeltest::MemoryStream stream_;
  std::unique_ptr<qelScene_api_file> writer_;
};

// A binary array block header: 0x01 0x02 0x03, the kind letter and a little-endian count.
inline std::string block_header(char kind, std::uint32_t count) {
  std::string header = {'\x01', '\x02', '\x03', kind};
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>((count >> shift) & 0xFF);
  return header;
}

template <typename T>
std::string bytes_of(const T* values, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(values), count * sizeof(T));
}
