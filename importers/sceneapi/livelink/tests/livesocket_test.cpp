// The sockets of the live link against a peer in this process: every wait ends at its deadline,
// a peer that goes away is an end or an error and never a signal, and nothing leaves the machine.
#include "livesocket.h"
#include "livesocketcalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A listener on 127.0.0.1 at a port the system picks, and the one connection it accepts.
class Peer {
 public:
  Peer() : listener_(live::open_stream_socket(AF_INET)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ == live::kNoSocket || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      return;
    }
    socklen_t length = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) port_ = ntohs(address.sin_port);
  }
  ~Peer() {
    if (accepted_ != live::kNoSocket) live::close_socket(accepted_);
    if (listener_ != live::kNoSocket) live::close_socket(listener_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  int port() const { return port_; }
  // The accepted connection (waits for it a bounded while).
  live::NativeSocket accepted() {
    for (int i = 0; i < 500 && accepted_ == live::kNoSocket; ++i) {
      accepted_ = live::accept_socket(listener_);
      if (accepted_ == live::kNoSocket) std::this_thread::sleep_for(10ms);
    }
    return accepted_;
  }
  // What arrives until size bytes are there or the end of the stream.
  std::string receive(std::size_t size) {
    std::string bytes;
    char buffer[256];
    for (int i = 0; i < 500 && bytes.size() < size; ++i) {
      const long n = live::receive_bytes(accepted(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
      else
        std::this_thread::sleep_for(10ms);
    }
    return bytes;
  }
  void close_accepted() {
    live::close_socket(accepted());
    accepted_ = live::kNoSocket;
  }

 private:
  live::NativeSocket listener_;
  live::NativeSocket accepted_ = live::kNoSocket;
  int port_ = 0;
};

TEST(LiveSocket, BytesBothWaysAndTheEndOfTheStream) {
  Peer peer;
  ASSERT_NE(peer.port(), 0);
  live::LiveSocket socket = live::LiveSocket::connect_local("LocalHost", peer.port(), live::deadline_after(5000));
  ASSERT_TRUE(socket.valid()) << "\"localhost\" in any case is this machine";
  ASSERT_NE(peer.accepted(), live::kNoSocket);
  ASSERT_TRUE(socket.send_all("scene", 5, live::deadline_after(5000)));
  socket.shutdown_write();
  EXPECT_EQ(peer.receive(6), "scene") << "the peer sees the end after the bytes";
  ASSERT_EQ(live::send_bytes(peer.accepted(), "ok", 2), 2);
  char reply[8];
  EXPECT_EQ(socket.receive_some(reply, sizeof reply, live::deadline_after(5000)), 2);
  peer.close_accepted();
  EXPECT_EQ(socket.receive_some(reply, sizeof reply, live::deadline_after(5000)), 0);
}

TEST(LiveSocket, EveryWaitEndsAtItsDeadline) {
  Peer peer;
  ASSERT_NE(peer.port(), 0);
  live::LiveSocket socket = live::LiveSocket::connect_local("127.0.0.1", peer.port(), live::deadline_after(5000));
  ASSERT_TRUE(socket.valid());
  ASSERT_NE(peer.accepted(), live::kNoSocket);
  char byte;
  EXPECT_EQ(socket.receive_some(&byte, 1, live::deadline_after(100)), -1) << "a peer that says nothing";
  // A peer that never reads: the buffers fill, and the send gives up at its deadline.
  const std::string block(1 << 20, 'x');
  bool sent = true;
  for (int i = 0; i < 256 && sent; ++i) sent = socket.send_all(block.data(), block.size(), live::deadline_after(200));
  EXPECT_FALSE(sent);
  // Sending into a connection the peer has dropped fails (and raises no signal that ends us).
  peer.close_accepted();
  bool failed = false;
  for (int i = 0; i < 50 && !failed; ++i) {
    failed = !socket.send_all(block.data(), block.size(), live::deadline_after(200));
  }
  EXPECT_TRUE(failed);
}

TEST(LiveSocket, OnlyThisMachineIsReached) {
  struct Case {
    const char* name;
    const char* host;
    int port;
    std::size_t addresses;
  };
  const Case cases[] = {
      {"localhost", "localhost", 80, 2},        {"loopback net", "127.1.2.3", 80, 1}, {"IPv6 loopback", "::1", 80, 1},
      {"another host", "192.0.2.1", 80, 0},     {"a name", "example.org", 80, 0},     {"port 0", "127.0.0.1", 0, 0},
      {"port too high", "127.0.0.1", 65536, 0},
  };
  for (const Case& c : cases) {
    live::LoopbackAddress out[2];
    EXPECT_EQ(live::resolve_loopback(c.host, c.port, out), c.addresses) << c.name;
  }
}

TEST(LiveSocket, APortNobodyListensOnGivesNoSocketWithinTheDeadline) {
  int port = 0;
  {
    Peer closed;
    port = closed.port();
  }
  ASSERT_NE(port, 0);
  live::LiveSocket socket = live::LiveSocket::connect_local("127.0.0.1", port, live::deadline_after(500));
  EXPECT_FALSE(socket.valid());
}

}  // namespace
