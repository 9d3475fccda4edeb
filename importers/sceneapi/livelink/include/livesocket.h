// A TCP socket to a renderer instance on this machine, in which every wait has a deadline.
//
// Sockets are non-blocking and not inherited (a renderer started by the host inherits none), and
// no send raises SIGPIPE, so a peer that vanishes never ends the host (see livesocketcalls.h).
#pragma once

#include "livesocketcalls.h"

#include <chrono>
#include <cstddef>

namespace live {

using Clock = std::chrono::steady_clock;

Clock::time_point deadline_after(int milliseconds);

// An address on this machine to connect to.
struct LoopbackAddress {
  sockaddr_storage address{};
  int length = 0;
};

// The addresses that host and port stand for, in the order to try them; returns how many (0 to
// 2). Only "localhost" (127.0.0.1, then ::1) and numeric loopback addresses (127.0.0.0/8, ::1)
// are taken; any other host gives none, without a name look-up, so that a scene never leaves the
// machine and a connect never waits on a name server. A port outside 1 to 65535 gives none.
std::size_t resolve_loopback(const char* host, int port, LoopbackAddress out[2]);

class LiveSocket {
 public:
  LiveSocket() = default;
  ~LiveSocket();
  LiveSocket(LiveSocket&& other) noexcept;
  LiveSocket& operator=(LiveSocket&& other) noexcept;
  LiveSocket(const LiveSocket&) = delete;
  LiveSocket& operator=(const LiveSocket&) = delete;

  // Begins a non-blocking connect; an invalid socket when the socket cannot even be created.
  static LiveSocket start_connect(const LoopbackAddress& address);
  // Connects to host and port (see loopback_address) within the deadline, trying each address
  // in turn; an invalid socket when none answers.
  static LiveSocket connect_local(const char* host, int port, Clock::time_point deadline);

  bool valid() const { return socket_ != kNoSocket; }
  NativeSocket native() const { return socket_; }
  // After start_connect: true once the connect has completed successfully (the socket is
  // writable and reports no error).
  bool connect_finished() const;

  // Sends every byte before the deadline; false on any error or when the deadline passes.
  bool send_all(const void* data, std::size_t size, Clock::time_point deadline);
  // Waits until the socket is readable (or the deadline passes) and receives what is there:
  // the byte count, 0 at the end of the stream, -1 on error or time-out.
  long receive_some(void* data, std::size_t size, Clock::time_point deadline);
  // No more data from this side; the peer sees the end of the stream.
  void shutdown_write();
  void close();

 private:
  explicit LiveSocket(NativeSocket socket) : socket_(socket) {}
  NativeSocket socket_ = kNoSocket;
};

// Milliseconds left until the deadline, at least 0 and at most what poll takes.
int remaining_ms(Clock::time_point deadline);

}  // namespace live
