/*
 * Runs a small server on its own thread that takes one connection at a time, reads a request line
 * and answers by command. A scene request gets two replies, one before the stream and one after it
 * was drained whole. The thread and the owner share only the listener, the port, the stop flag and
 * the atomic counters.
 */
#include "drain_receiver.h"

#include "liveprotocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace qelbench {

namespace {

bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool reply(int fd, bool ok, const std::string& payload) {
  return send_all(fd, live::reply_header(ok, static_cast<std::uint32_t>(payload.size())) + payload);
}

// The request line without its line feed; empty when the peer sends none.
std::string read_request_line(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < live::kMaxLineLength) {
    // Reads one byte at a time so that nothing beyond the line feed is consumed: chunk bytes that
    // follow stay in the socket for drain_scene.
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::string();
    if (c == '\n') return line;
    line.push_back(c);
  }
  // A line that reaches the length limit without a line feed counts as no request.
  return std::string();
}

}  // namespace

DrainReceiver::DrainReceiver(int port) : port_(port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  // Set only once bind and listen have worked, so it stays -1 on failure, and before the thread
  // starts, because run() polls it.
  listener_ = fd;
  thread_ = std::thread([this] { run(); });
}

DrainReceiver::~DrainReceiver() {
  // The order matters: the flag ends the loop, join waits for it, and only then is the descriptor
  // closed that the thread was polling.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

void DrainReceiver::run() {
  while (!stop_) {
    pollfd entry{listener_, POLLIN, 0};
    // The 50 ms timeout lets an idle loop notice the stop flag.
    if (::poll(&entry, 1, 50) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve(fd);
    ::close(fd);
  }
}

// One request per connection, as the library makes them, one connection at a time.
void DrainReceiver::serve(int fd) {
  const std::string line = read_request_line(fd);
  const std::string magic = std::string(live::kProtocolMagic) + " ";
  // An empty line or a foreign protocol gets no reply; the caller just closes the connection.
  if (line.compare(0, magic.size(), magic) != 0) return;
  const std::string command = line.substr(magic.size());
  if (command == "INFO") {
    reply(fd, true,
          "<instance><version_major>11</version_major><version_minor>2</version_minor><process_id>" +
              std::to_string(::getpid()) + "</process_id><livelink_port>" + std::to_string(port_) +
              "</livelink_port></instance>");
  } else if (command == "SCENE-XML") {
    reply(fd, true, "<scene modelset=\"active\"><objects></objects></scene>");
  } else if (command.compare(0, 5, "LINK ") == 0) {
    reply(fd, true, "");
  } else if (command.compare(0, 6, "SCENE ") == 0) {
    // The first reply accepts the request; the verdict follows only after the end chunk.
    if (!reply(fd, true, "")) return;
    const bool whole = drain_scene(fd);
    if (whole) {
      reply(fd, true, "");
      ++scenes_;
    } else {
      ++faults_;
    }
  } else {
    reply(fd, false, "unknown request: " + line);
  }
}

// Chunks up to the empty one: each a 4-byte length of at most the protocol's payload limit and
// that many bytes. False when the stream ends early or a length is out of bounds.
bool DrainReceiver::drain_scene(int fd) {
  std::vector<unsigned char> buffer(1 << 20);
  std::uint64_t bytes = 0;
  std::uint64_t chunk_left = 0;
  unsigned char header[4];
  // Chunk state lives outside the receive loop because reads ignore chunk borders: two length
  // bytes may end one read and the other two begin the next.
  std::size_t header_have = 0;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    std::size_t at = 0;
    const auto size = static_cast<std::size_t>(n);
    while (at < size) {
      if (chunk_left > 0) {
        // Takes the smaller of what the chunk still needs and what the buffer holds: with 10 bytes
        // left and 6 received, it takes 6 and leaves 4 for the next read.
        const std::size_t take = chunk_left < size - at ? static_cast<std::size_t>(chunk_left) : size - at;
        chunk_left -= take;
        bytes += take;
        at += take;
        continue;
      }
      header[header_have++] = buffer[at++];
      if (header_have < sizeof header) continue;
      header_have = 0;
      const std::uint32_t length = live::decode_chunk_length(header);
      if (length > live::kMaxPayload) return false;
      if (length == 0) {
        // The library sends nothing after the end chunk but waits for the verdict.
        last_scene_bytes_ = bytes;
        // Bytes behind the end chunk in the same read make the stream a fault.
        return at == size;
      }
      chunk_left = length;
    }
  }
}

}  // namespace qelbench
