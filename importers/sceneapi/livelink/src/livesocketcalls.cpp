#include "livesocketcalls.h"

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

#include <climits>

namespace live {

namespace {

#ifdef _WIN32
// Winsock takes int lengths.
int clamped_length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// Starts Winsock on the first socket of the process. It is never cleaned up: the library may be
// unloaded while another part of the process still holds sockets.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool make_non_blocking(NativeSocket socket) {
  u_long on = 1;
  return ioctlsocket(socket, FIONBIO, &on) == 0;
}
#endif

}  // namespace

#ifdef _WIN32

SocketError last_socket_error() {
  switch (WSAGetLastError()) {
    case WSAEINTR:
      return SocketError::interrupted;
    case WSAEWOULDBLOCK:
      return SocketError::would_block;
    default:
      return SocketError::other;
  }
}

NativeSocket open_stream_socket(int family) {
  if (!winsock_started()) return kNoSocket;
  const SOCKET socket =
      WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return kNoSocket;
  if (!make_non_blocking(socket)) {
    ::closesocket(socket);
    return kNoSocket;
  }
  return socket;
}

bool start_connect_socket(NativeSocket socket, const sockaddr* address, int length) {
  // A non-blocking connect in progress fails with WSAEWOULDBLOCK on Winsock.
  return ::connect(socket, address, length) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
}

bool socket_connected(NativeSocket socket) {
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 || error != 0) {
    return false;
  }
  sockaddr_storage peer{};
  int peer_length = sizeof peer;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0;
}

NativeSocket accept_socket(NativeSocket listener) {
  const SOCKET socket = ::accept(listener, nullptr, nullptr);
  if (socket == INVALID_SOCKET) return kNoSocket;
  if (!make_non_blocking(socket)) {
    ::closesocket(socket);
    return kNoSocket;
  }
  // Not inherited by a started process where the socket is a plain handle (a layered provider
  // may refuse the flag; the socket serves all the same).
  SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  return socket;
}

void allow_quick_rebind(NativeSocket) {}

bool set_socket_int(NativeSocket socket, int level, int name, int value) {
  return ::setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

long send_bytes(NativeSocket socket, const void* data, std::size_t size) {
  // Winsock raises no signal on a closed connection; it fails with WSAECONNRESET or WSAESHUTDOWN.
  return ::send(socket, static_cast<const char*>(data), clamped_length(size), 0);
}

long receive_bytes(NativeSocket socket, void* data, std::size_t size) {
  return ::recv(socket, static_cast<char*>(data), clamped_length(size), 0);
}

int poll_sockets(pollfd* entries, std::size_t count, int timeout_ms) {
  return ::WSAPoll(entries, static_cast<ULONG>(count), timeout_ms);
}

void shutdown_sending(NativeSocket socket) { ::shutdown(socket, SD_SEND); }

void close_socket(NativeSocket socket) { ::closesocket(socket); }

#else

SocketError last_socket_error() {
  if (errno == EINTR) return SocketError::interrupted;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return SocketError::would_block;
  return SocketError::other;
}

NativeSocket open_stream_socket(int family) {
  const int socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return socket < 0 ? kNoSocket : socket;
}

bool start_connect_socket(NativeSocket socket, const sockaddr* address, int length) {
  return ::connect(socket, address, static_cast<socklen_t>(length)) == 0 || errno == EINPROGRESS;
}

bool socket_connected(NativeSocket socket) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  sockaddr_storage peer{};
  socklen_t peer_length = sizeof peer;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0;
}

NativeSocket accept_socket(NativeSocket listener) {
  const int socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return socket < 0 ? kNoSocket : socket;
}

void allow_quick_rebind(NativeSocket socket) { set_socket_int(socket, SOL_SOCKET, SO_REUSEADDR, 1); }

bool set_socket_int(NativeSocket socket, int level, int name, int value) {
  return ::setsockopt(socket, level, name, &value, sizeof value) == 0;
}

long send_bytes(NativeSocket socket, const void* data, std::size_t size) {
  return static_cast<long>(::send(socket, data, size, MSG_NOSIGNAL));
}

long receive_bytes(NativeSocket socket, void* data, std::size_t size) {
  return static_cast<long>(::recv(socket, data, size, 0));
}

int poll_sockets(pollfd* entries, std::size_t count, int timeout_ms) {
  return ::poll(entries, static_cast<nfds_t>(count), timeout_ms);
}

void shutdown_sending(NativeSocket socket) { ::shutdown(socket, SHUT_WR); }

void close_socket(NativeSocket socket) { ::close(socket); }

#endif

}  // namespace live
