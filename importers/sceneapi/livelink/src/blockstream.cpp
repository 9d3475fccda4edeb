/*
 * Turns buffered stdio writes into sink calls, through a pipe and a reader thread on Windows and
 * through fopencookie elsewhere. State reaches state_ only once the stream exists, so an open that
 * returns null leaves the object closed. close drains the buffer into the sink before State, which
 * owns that sink, is destroyed.
 */
#include "blockstream.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <thread>
#include <vector>
#endif

namespace live {

#ifdef _WIN32

struct BlockStream::State {
  Sink sink;
  FILE* stream = nullptr;
  int read_end = -1;
  std::thread pump;
};

FILE* BlockStream::open(Sink sink, std::size_t block_size) {
  if (state_) return nullptr;
  int ends[2];
  // Not inheritable: a child process holding the write end would keep the pipe open, and close
  // would wait in join.
  if (_pipe(ends, static_cast<unsigned>(block_size), _O_BINARY | _O_NOINHERIT) != 0) return nullptr;
  auto state = std::make_unique<State>();
  state->sink = std::move(sink);
  state->read_end = ends[0];
  state->stream = _fdopen(ends[1], "wb");
  if (state->stream == nullptr) {
    _close(ends[0]);
    _close(ends[1]);
    return nullptr;
  }
  std::setvbuf(state->stream, nullptr, _IOFBF, block_size);
  // The heap State keeps its address when state_ takes it over, so the thread may hold a plain
  // pointer.
  State* shared = state.get();
  state->pump = std::thread([shared, block_size] {
    std::vector<char> block(block_size);
    for (;;) {
      const int n = _read(shared->read_end, block.data(), static_cast<unsigned>(block.size()));
      if (n <= 0) return;  // the stream was closed
      shared->sink(block.data(), static_cast<std::size_t>(n));
    }
  });
  state_ = std::move(state);
  return state_->stream;
}

void BlockStream::close() {
  if (!state_) return;
  std::fclose(state_->stream);  // the pump sees the end of the pipe after the last block
  // The read end stays open until the pump has drained the pipe.
  state_->pump.join();
  _close(state_->read_end);
  state_.reset();
}

#else

struct BlockStream::State {
  Sink sink;
  FILE* stream = nullptr;
};

namespace {

ssize_t write_block(void* cookie, const char* data, std::size_t size) {
  static_cast<BlockStream::Sink*>(cookie)->operator()(data, size);
  // A smaller count would make stdio report a write error.
  return static_cast<ssize_t>(size);
}

int close_cookie(void*) { return 0; }

}  // namespace

FILE* BlockStream::open(Sink sink, std::size_t block_size) {
  if (state_) return nullptr;
  auto state = std::make_unique<State>();
  state->sink = std::move(sink);
  // The cookie is the sink inside State, so State must outlive the stream.
  state->stream = fopencookie(&state->sink, "wb", cookie_io_functions_t{nullptr, &write_block, nullptr, &close_cookie});
  if (state->stream == nullptr) return nullptr;
  std::setvbuf(state->stream, nullptr, _IOFBF, block_size);
  state_ = std::move(state);
  return state_->stream;
}

void BlockStream::close() {
  if (!state_) return;
  std::fclose(state_->stream);  // flushes the last block into the sink
  state_.reset();
}

#endif

// Defined here, where State is complete, as unique_ptr needs to delete it.
BlockStream::BlockStream() = default;

BlockStream::~BlockStream() { close(); }

}  // namespace live
