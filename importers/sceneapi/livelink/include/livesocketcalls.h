// The socket calls in which Winsock and POSIX differ, behind one set of names, so that the live
// link and the renderer stand-in are written once. Every socket is non-blocking and is not
// inherited by a started process, and no send raises SIGPIPE.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cstddef>

namespace live {

#ifdef _WIN32
using NativeSocket = SOCKET;
constexpr NativeSocket kNoSocket = INVALID_SOCKET;
// Winsock reports a peer that closed as POLLHUP whatever was asked for.
constexpr short kPollPeerClosed = 0;
#else
using NativeSocket = int;
constexpr NativeSocket kNoSocket = -1;
constexpr short kPollPeerClosed = POLLRDHUP;
#endif

// Why the last socket call of this thread failed.
enum class SocketError { interrupted, would_block, other };

SocketError last_socket_error();

// A non-blocking stream socket of the address family; kNoSocket when none can be created (on
// Windows also when Winsock does not start; it is started once per process and stays started).
NativeSocket open_stream_socket(int family);
// Begins a connect; false when it failed at once (true also when it completed at once).
bool start_connect_socket(NativeSocket socket, const sockaddr* address, int length);
// After a connect: true once it has completed (no pending error and a peer).
bool socket_connected(NativeSocket socket);
// The next waiting connection of a listening socket, non-blocking; kNoSocket when none waits.
NativeSocket accept_socket(NativeSocket listener);
// Lets a listener bind a port that closed connections still hold. Winsock needs nothing for that,
// and its SO_REUSEADDR would let a second listener take a port already in use.
void allow_quick_rebind(NativeSocket socket);
bool set_socket_int(NativeSocket socket, int level, int name, int value);

// Bytes sent or received, 0 at the end of the stream (receive), -1 on error (last_socket_error).
long send_bytes(NativeSocket socket, const void* data, std::size_t size);
long receive_bytes(NativeSocket socket, void* data, std::size_t size);

// Waits for the events of the entries; the number ready, 0 at the time-out, -1 on error.
int poll_sockets(pollfd* entries, std::size_t count, int timeout_ms);

void shutdown_sending(NativeSocket socket);
void close_socket(NativeSocket socket);

}  // namespace live
