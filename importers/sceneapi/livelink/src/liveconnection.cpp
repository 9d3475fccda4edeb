#include "liveconnection.h"

#include <string>

namespace live {

namespace {

// The stream's own buffer, and the largest chunk: each chunk must get through within the send
// time-out, so a renderer that reads slowly but steadily keeps the link.
constexpr std::size_t kChunkSize = 64 * 1024;
// What the kernel buffers on the host's side: with it, a renderer that never reads stalls the
// sender after a bounded amount of data.
constexpr int kSocketSendBuffer = 256 * 1024;

}  // namespace

std::unique_ptr<LiveConnection> LiveConnection::open(const char* host, int port, int mode, std::uint32_t id) {
  LoopbackAddress addresses[2];
  const std::size_t count = resolve_loopback(host, port, addresses);
  const std::string request = request_line("SCENE " + std::to_string(id) + " " + std::to_string(mode));
  for (std::size_t i = 0; i < count; ++i) {
    const Clock::time_point deadline = deadline_after(kConnectTimeoutMs + kReplyTimeoutMs);
    LiveSocket socket = LiveSocket::start_connect(addresses[i]);
    if (!socket.valid()) continue;
    std::unique_ptr<LiveConnection> connection(new LiveConnection(std::move(socket), addresses[i]));
    if (!connection->socket_.send_all(request.data(), request.size(), deadline)) continue;
    const std::optional<ReplyReader> ready = connection->receive_reply(deadline);
    if (!ready || !ready->ok()) continue;
    LiveConnection* sender = connection.get();
    connection->stream_ = connection->blocks_.open(
        [sender](const char* data, std::size_t size) { sender->send_chunk(data, size); }, kChunkSize);
    if (connection->stream_ == nullptr) return nullptr;
    return connection;
  }
  return nullptr;
}

LiveConnection::LiveConnection(LiveSocket socket, const LoopbackAddress& peer)
    : socket_(std::move(socket)), peer_(peer) {
  set_socket_int(socket_.native(), SOL_SOCKET, SO_SNDBUF, kSocketSendBuffer);
}

LiveConnection::~LiveConnection() { finish(); }

void LiveConnection::send_chunk(const char* data, std::size_t size) {
  while (size > 0 && !broken_) {
    const std::size_t part = size < kChunkSize ? size : kChunkSize;
    unsigned char length[4];
    encode_chunk_length(static_cast<std::uint32_t>(part), length);
    const Clock::time_point deadline = deadline_after(kSendTimeoutMs);
    broken_ = !socket_.send_all(length, sizeof length, deadline) || !socket_.send_all(data, part, deadline);
    data += part;
    size -= part;
  }
}

std::optional<ReplyReader> LiveConnection::receive_reply(Clock::time_point deadline) {
  ReplyReader reply;
  char buffer[4096];
  while (!reply.complete() && Clock::now() < deadline) {
    // The renderer sends nothing after a reply until the library speaks again, so reading in
    // blocks takes nothing that belongs to a later reply.
    const long n = socket_.receive_some(buffer, sizeof buffer, deadline);
    if (n <= 0 || !reply.feed(buffer, static_cast<std::size_t>(n))) return std::nullopt;
  }
  if (!reply.complete()) return std::nullopt;
  return reply;
}

bool LiveConnection::finish() {
  if (stream_ == nullptr) return false;
  blocks_.close();  // the last chunk goes out through send_chunk
  stream_ = nullptr;
  if (broken_) {
    socket_.close();
    return false;
  }
  unsigned char end[4];
  encode_chunk_length(0, end);
  const Clock::time_point deadline = deadline_after(kVerdictTimeoutMs);
  if (!socket_.send_all(end, sizeof end, deadline)) {
    socket_.close();
    return false;
  }
  socket_.shutdown_write();
  const std::optional<ReplyReader> verdict = receive_reply(deadline);
  socket_.close();
  return verdict.has_value() && verdict->ok();
}

}  // namespace live
