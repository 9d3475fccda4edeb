// One scene connection to a renderer instance: the handshake, the scene text as a C stream whose
// writes go out as chunks, and the end of the scene with the renderer's verdict.
#pragma once

#include "blockstream.h"
#include "liveprotocol.h"
#include "livesocket.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace live {

class LiveConnection {
 public:
  // Connects to host and port (only addresses on this machine, see resolve_loopback), asks for a
  // scene with the id and mode, and waits for the renderer's ready reply. Null when the host is
  // not local, nothing answers in time, or the peer does not speak this protocol (a port held by
  // something else).
  static std::unique_ptr<LiveConnection> open(const char* host, int port, int mode, std::uint32_t id);
  // Ends the scene as finish does.
  ~LiveConnection();
  LiveConnection(const LiveConnection&) = delete;
  LiveConnection& operator=(const LiveConnection&) = delete;

  // The scene text goes here. Its writes always succeed for the writer: once the renderer stops
  // reading (a chunk of at most 64 KiB does not get through within kSendTimeoutMs) or goes
  // away, the link counts as broken and every later write is dropped at once, so the host never
  // waits twice. Null after finish.
  FILE* stream() { return stream_; }
  bool broken() const { return broken_; }
  // The address the connection reached, for further requests to the same instance.
  const LoopbackAddress& peer() const { return peer_; }

  // Flushes and closes the stream, sends the end of the scene and waits at most
  // kVerdictTimeoutMs for the renderer's verdict: true when it read the scene. A second call
  // returns false.
  bool finish();

 private:
  LiveConnection(LiveSocket socket, const LoopbackAddress& peer);
  void send_chunk(const char* data, std::size_t size);
  std::optional<ReplyReader> receive_reply(Clock::time_point deadline);

  LiveSocket socket_;
  LoopbackAddress peer_;
  BlockStream blocks_;
  FILE* stream_ = nullptr;
  // Set by the stream's sink, which may run on a thread of its own (see BlockStream).
  std::atomic<bool> broken_{false};
};

}  // namespace live
