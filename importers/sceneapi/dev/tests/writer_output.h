// A text writer over an in-memory stream, and helpers to read back what it wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "qelscene_api_file.h"
#ifdef _WIN32
#include "scratch_folder.h"
#endif

// A stream whose bytes can be read back, also after it is closed: in memory with open_memstream,
// and on Windows, which lacks it, a file of a scratch folder in binary mode, read before it is
// closed (not tmpfile, whose names may collide between test programs running side by side).
class MemoryStream {
 public:
#ifdef _WIN32
  MemoryStream() : stream_(std::fopen(folder_.file("stream").c_str(), "w+b")) {
    if (stream_ == nullptr) ADD_FAILURE() << "cannot open " << folder_.file("stream");
  }
  ~MemoryStream() { close(); }
  std::string bytes() {
    if (stream_ == nullptr) return closed_;
    std::fflush(stream_);
    const long end = std::ftell(stream_);
    std::string data(static_cast<std::size_t>(end), '\0');
    std::rewind(stream_);
    const std::size_t read = std::fread(&data[0], 1, data.size(), stream_);
    data.resize(read);
    std::fseek(stream_, 0, SEEK_END);
    return data;
  }
  void close() {
    if (stream_ == nullptr) return;
    closed_ = bytes();
    std::fclose(stream_);
    stream_ = nullptr;
  }
#else
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    close();
    std::free(data_);
  }
  std::string bytes() {
    if (stream_ != nullptr) std::fflush(stream_);
    return std::string(data_, size_);
  }
  void close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
  }
#endif
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  FILE* stream() const { return stream_; }

 private:
#ifdef _WIN32
  qeltest::ScratchFolder folder_;
  std::string closed_;
#else
  char* data_ = nullptr;
  std::size_t size_ = 0;
#endif
  FILE* stream_;
};

class WriterOutput {
 public:
  explicit WriterOutput(bool binary_arrays = false)
      : writer_(std::make_unique<qelScene_api_file>(memory_.stream(), binary_arrays)) {}
  ~WriterOutput() { writer_.reset(); }
  WriterOutput(const WriterOutput&) = delete;
  WriterOutput& operator=(const WriterOutput&) = delete;

  qelScene_api_file& writer() { return *writer_; }
  qelScene_api_file* operator->() { return writer_.get(); }

  // Everything written so far.
  std::string all() { return memory_.bytes(); }
  // What was written since the previous call of fresh().
  std::string fresh() {
    std::string bytes = all();
    std::string result = bytes.substr(mark_);
    mark_ = bytes.size();
    return result;
  }

 private:
  MemoryStream memory_;
  std::size_t mark_ = 0;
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
