// A C stream whose buffered writes reach a function in blocks, so that a writer of C streams can
// write into something that is not a file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>

namespace live {

class BlockStream {
 public:
  // Takes every block written; it cannot fail the write (a sink that has stopped drops them).
  using Sink = std::function<void(const char* data, std::size_t size)>;

  BlockStream();
  // Closes as close does.
  ~BlockStream();
  BlockStream(const BlockStream&) = delete;
  BlockStream& operator=(const BlockStream&) = delete;

  // A stream that buffers block_size bytes and hands its writes to the sink in blocks (of any
  // size: a large write may reach it whole); null when no stream can be had (or one is open
  // already). The sink is called on the thread that writes,
  // or on Windows, which has no stream over functions, on a thread that reads the stream's pipe.
  FILE* open(Sink sink, std::size_t block_size);
  // Flushes the stream, closes it, and returns once the sink has had every byte.
  void close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace live
