/*
 * Opens non-blocking TCP connections to loopback addresses and moves bytes over them under a
 * caller's deadline. connect_local turns the host into at most two addresses, starts a connect to
 * them in turn and returns the first one that completes. Sending and receiving try the system call
 * first and wait in poll only when it would block, for the time left until the deadline. A
 * LiveSocket owns one descriptor, or none when it holds -1.
 */
#include "livesocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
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

// True also when poll reports only an error or a hang-up; the caller's next socket call then tells
// which. A signal restarts the wait with the time recomputed from the deadline, so interruptions
// do not lengthen it.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, remaining_ms(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

Clock::time_point deadline_after(int milliseconds) {
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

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
  if (strcasecmp(host, "localhost") == 0) {
    std::size_t count = 0;
    if (numeric_loopback("127.0.0.1", port, out[count])) ++count;
    // If the first address failed, count is still 0 and this one takes its slot, so the filled
    // entries have no gap.
    if (numeric_loopback("::1", port, out[count])) ++count;
    return count;
  }
  return numeric_loopback(host, port, out[0]) ? 1 : 0;
}

LiveSocket::~LiveSocket() { close(); }

LiveSocket::LiveSocket(LiveSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

LiveSocket& LiveSocket::operator=(LiveSocket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

LiveSocket LiveSocket::start_connect(const LoopbackAddress& address) {
  const int fd = ::socket(address.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return LiveSocket();
  // Takes ownership before the connect, so that the failure return below closes the descriptor.
  LiveSocket socket(fd);
  const auto* target = reinterpret_cast<const sockaddr*>(&address.address);
  if (::connect(fd, target, address.length) != 0 && errno != EINPROGRESS) return LiveSocket();
  return socket;
}

// The addresses share one deadline: time spent waiting on the first is gone for the second.
LiveSocket LiveSocket::connect_local(const char* host, int port, Clock::time_point deadline) {
  LoopbackAddress addresses[2];
  const std::size_t count = resolve_loopback(host, port, addresses);
  for (std::size_t i = 0; i < count; ++i) {
    LiveSocket socket = start_connect(addresses[i]);
    if (!socket.valid()) continue;
    if (wait_for(socket.fd_, POLLOUT, deadline) && socket.connect_finished()) return socket;
  }
  return LiveSocket();
}

bool LiveSocket::connect_finished() const {
  if (fd_ < 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  // A connect still under way shows no error here either, so getpeername has to confirm that a
  // peer is attached.
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  sockaddr_storage peer{};
  socklen_t peer_length = sizeof peer;
  return ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0;
}

// False can follow a partial send, so the caller cannot tell how much went out.
bool LiveSocket::send_all(const void* data, std::size_t size, Clock::time_point deadline) {
  if (fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for(fd_, POLLOUT, deadline)) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Zero means that the peer ended its stream; -1 stands for an error and for a time-out alike.
long LiveSocket::receive_some(void* data, std::size_t size, Clock::time_point deadline) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t received = ::recv(fd_, data, size, 0);
    if (received >= 0) return static_cast<long>(received);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!wait_for(fd_, POLLIN, deadline)) return -1;
  }
}

void LiveSocket::shutdown_write() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

void LiveSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace live
