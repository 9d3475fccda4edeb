#include "livesocket.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <cstdint>
#include <limits>

namespace live {

namespace {

bool is_loopback(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr) != 0;
  }
  return false;
}

// A numeric IPv4 or IPv6 address that lies on the loopback interface.
bool numeric_loopback(const char* host, int port, LoopbackAddress& out) {
  out = LoopbackAddress{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(out.address);
  if (inet_pton(AF_INET, host, &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(port));
    out.length = sizeof(sockaddr_in);
    return is_loopback(out.address);
  }
  out = LoopbackAddress{};
  auto& v6 = reinterpret_cast<sockaddr_in6&>(out.address);
  if (inet_pton(AF_INET6, host, &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<std::uint16_t>(port));
    out.length = sizeof(sockaddr_in6);
    return is_loopback(out.address);
  }
  return false;
}

// "localhost" in any case, without the C library's locale.
bool is_localhost(const char* host) {
  const char* expected = "localhost";
  for (; *host != '\0' && *expected != '\0'; ++host, ++expected) {
    const char c = *host >= 'A' && *host <= 'Z' ? static_cast<char>(*host - 'A' + 'a') : *host;
    if (c != *expected) return false;
  }
  return *host == '\0' && *expected == '\0';
}

bool wait_for(NativeSocket socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{socket, events, 0};
    const int ready = poll_sockets(&entry, 1, remaining_ms(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (last_socket_error() != SocketError::interrupted) return false;
  }
}

}  // namespace

Clock::time_point deadline_after(int milliseconds) { return Clock::now() + std::chrono::milliseconds(milliseconds); }

int remaining_ms(Clock::time_point deadline) {
  // Rounded up, so that 0.3 ms left gives 1 and not 0, which would end the wait before the
  // deadline has passed.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  if (left > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(left);
}

std::size_t resolve_loopback(const char* host, int port, LoopbackAddress out[2]) {
  if (host == nullptr || port < 1 || port > 65535) return 0;
  if (is_localhost(host)) {
    std::size_t count = 0;
    if (numeric_loopback("127.0.0.1", port, out[count])) ++count;
    if (numeric_loopback("::1", port, out[count])) ++count;
    return count;
  }
  return numeric_loopback(host, port, out[0]) ? 1 : 0;
}

LiveSocket::~LiveSocket() { close(); }

LiveSocket::LiveSocket(LiveSocket&& other) noexcept : socket_(other.socket_) { other.socket_ = kNoSocket; }

LiveSocket& LiveSocket::operator=(LiveSocket&& other) noexcept {
  if (this != &other) {
    close();
    socket_ = other.socket_;
    other.socket_ = kNoSocket;
  }
  return *this;
}

LiveSocket LiveSocket::start_connect(const LoopbackAddress& address) {
  LiveSocket socket(open_stream_socket(address.address.ss_family));
  if (!socket.valid()) return LiveSocket();
  const auto* target = reinterpret_cast<const sockaddr*>(&address.address);
  if (!start_connect_socket(socket.socket_, target, address.length)) return LiveSocket();
  return socket;
}

LiveSocket LiveSocket::connect_local(const char* host, int port, Clock::time_point deadline) {
  LoopbackAddress addresses[2];
  const std::size_t count = resolve_loopback(host, port, addresses);
  for (std::size_t i = 0; i < count; ++i) {
    LiveSocket socket = start_connect(addresses[i]);
    if (!socket.valid()) continue;
    if (wait_for(socket.socket_, POLLOUT, deadline) && socket.connect_finished()) return socket;
  }
  return LiveSocket();
}

bool LiveSocket::connect_finished() const { return valid() && socket_connected(socket_); }

bool LiveSocket::send_all(const void* data, std::size_t size, Clock::time_point deadline) {
  if (!valid()) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const long sent = send_bytes(socket_, bytes, size);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    const SocketError error = sent < 0 ? last_socket_error() : SocketError::other;
    if (error == SocketError::interrupted) continue;
    if (error == SocketError::would_block) {
      if (!wait_for(socket_, POLLOUT, deadline)) return false;
      continue;
    }
    return false;
  }
  return true;
}

long LiveSocket::receive_some(void* data, std::size_t size, Clock::time_point deadline) {
  if (!valid()) return -1;
  for (;;) {
    const long received = receive_bytes(socket_, data, size);
    if (received >= 0) return received;
    const SocketError error = last_socket_error();
    if (error == SocketError::interrupted) continue;
    if (error != SocketError::would_block) return -1;
    if (!wait_for(socket_, POLLIN, deadline)) return -1;
  }
}

void LiveSocket::shutdown_write() {
  if (valid()) shutdown_sending(socket_);
}

void LiveSocket::close() {
  if (valid()) close_socket(socket_);
  socket_ = kNoSocket;
}

}  // namespace live
