#include "standin_server.h"

#include "liveprotocol.h"
#include "livesocketcalls.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace standin {

namespace {

// Small enough that a library which keeps sending soon finds the connection full.
constexpr int kStalledReceiveBuffer = 4096;

// Splits on any whitespace, so repeated blanks or a trailing carriage return never produce an
// empty word.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// After a failed send or receive: true when the call is only to be made again later.
bool retry_later() { return live::last_socket_error() != live::SocketError::other; }

bool all_digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

StandinServer::StandinServer(const Config& config, StandinScene& scene, StandinRecord& record)
    : config_(config), scene_(scene), record_(record) {}

StandinServer::~StandinServer() {
  for (Connection& connection : connections_) live::close_socket(connection.socket);
  if (listener_ != live::kNoSocket) live::close_socket(listener_);
}

int StandinServer::listen(int first, int last) {
  for (int port = first; port <= last; ++port) {
    const live::NativeSocket socket = live::open_stream_socket(AF_INET);
    if (socket == live::kNoSocket) return 0;
    live::allow_quick_rebind(socket);
    if (config_.no_read) live::set_socket_int(socket, SOL_SOCKET, SO_RCVBUF, kStalledReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket, 64) == 0) {
      listener_ = socket;
      port_ = port;
      return port;
    }
    live::close_socket(socket);
  }
  return 0;
}

int StandinServer::run() {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(config_.lifetime_ms);
  std::vector<pollfd> waiting;
  std::vector<std::list<Connection>::iterator> owners;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= end) return 0;
    Clock::time_point wake = end;
    waiting.assign(1, pollfd{listener_, POLLIN, 0});
    owners.clear();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      short events = 0;
      switch (it->state) {
        case State::request:
        case State::scene:
          events = POLLIN;
          break;
        case State::stalled:
          events = live::kPollPeerClosed;
          break;
        case State::replying:
          if (it->send_at > now) {
            wake = std::min(wake, it->send_at);
            continue;
          }
          events = POLLOUT;
          break;
      }
      waiting.push_back(pollfd{it->socket, events, 0});
      owners.push_back(it);
    }
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    const int ready =
        live::poll_sockets(waiting.data(), waiting.size(), static_cast<int>(std::max<long long>(timeout, 0)));
    if (ready < 0 && live::last_socket_error() != live::SocketError::interrupted) return 0;
    if (ready <= 0) continue;
    for (std::size_t i = 1; i < waiting.size(); ++i) {
      const short revents = waiting[i].revents;
      if (revents == 0) continue;
      Connection& connection = *owners[i - 1];
      bool keep = true;
      if (connection.state == State::stalled) {
        keep = false;  // the library gave up and closed
      } else if (connection.state == State::replying) {
        keep = on_writable(connection);
      } else {
        keep = on_readable(connection);
      }
      if (!keep) {
        live::close_socket(connection.socket);
        connections_.erase(owners[i - 1]);
      }
    }
    if ((waiting[0].revents & POLLIN) != 0) accept_connections();
  }
}

void StandinServer::accept_connections() {
  for (;;) {
    const live::NativeSocket socket = live::accept_socket(listener_);
    if (socket == live::kNoSocket) return;
    Connection connection;
    connection.socket = socket;
    connections_.push_back(std::move(connection));
  }
}

bool StandinServer::on_readable(Connection& connection) {
  if (connection.state == State::request) return read_request(connection);
  return read_scene(connection);
}

bool StandinServer::read_request(Connection& connection) {
  char buffer[512];
  const long n = live::receive_bytes(connection.socket, buffer, sizeof buffer);
  if (n < 0) return retry_later();
  if (n == 0) return false;
  for (long i = 0; i < n; ++i) {
    if (buffer[i] == '\n') {
      // A client speaks only after the reply, so nothing may follow the request line.
      if (i + 1 != n) return false;
      return handle_request(connection);
    }
    connection.line.push_back(buffer[i]);
    if (connection.line.size() >= live::kMaxLineLength) return false;
  }
  return true;
}

bool StandinServer::handle_request(Connection& connection) {
  const std::vector<std::string> request = words(connection.line);
  if (request.size() < 2 || request[0] != live::kProtocolMagic) return false;
  const std::string& command = request[1];
  if (command == "INFO" && request.size() == 2) {
    reply(connection, true, scene_.instance_xml(port_), After::close);
  } else if (command == "SCENE-XML" && request.size() == 2) {
    reply(connection, true, scene_.scene_xml(), After::close);
  } else if (command == "LINK" && request.size() == 5 && all_digits(request[2]) && all_digits(request[3]) &&
             all_digits(request[4])) {
    record_.keep_link(request[2] + " " + request[3] + " " + request[4]);
    reply(connection, true, "", After::close);
  } else if (command == "SCENE" && request.size() == 4) {
    connection.id = request[2];
    connection.mode = request[3];
    reply(connection, true, "", config_.no_read ? After::stall : After::scene);
  } else {
    reply(connection, false, "unknown request: " + connection.line, After::close);
  }
  return true;
}

void StandinServer::reply(Connection& connection, bool ok, const std::string& payload, After after) {
  connection.out = live::reply_header(ok, static_cast<std::uint32_t>(payload.size())) + payload;
  connection.sent = 0;
  connection.send_at = Clock::now() + std::chrono::milliseconds(config_.reply_delay_ms);
  connection.after = after;
  connection.state = State::replying;
}

bool StandinServer::on_writable(Connection& connection) {
  while (connection.sent < connection.out.size()) {
    const long n = live::send_bytes(connection.socket, connection.out.data() + connection.sent,
                                    connection.out.size() - connection.sent);
    if (n < 0) return retry_later();
    connection.sent += static_cast<std::size_t>(n);
  }
  switch (connection.after) {
    case After::close:
      return false;
    case After::scene:
      connection.state = State::scene;
      return true;
    case After::stall:
      connection.state = State::stalled;
      return true;
    case After::exit:
      std::_Exit(0);
  }
  return false;
}

bool StandinServer::read_scene(Connection& connection) {
  unsigned char buffer[65536];
  const long n = live::receive_bytes(connection.socket, buffer, sizeof buffer);
  if (n < 0 && retry_later()) return true;
  if (n <= 0) {
    keep_incomplete(connection);  // the library went away before the end of the scene
    return false;
  }
  return take_scene_bytes(connection, buffer, static_cast<std::size_t>(n));
}

bool StandinServer::take_scene_bytes(Connection& connection, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    if (connection.chunk_left == 0) {
      const std::size_t take = std::min(size, sizeof connection.header - connection.header_have);
      std::copy(data, data + take, connection.header + connection.header_have);
      connection.header_have += take;
      data += take;
      size -= take;
      if (connection.header_have < sizeof connection.header) return true;
      connection.header_have = 0;
      const std::uint32_t length = live::decode_chunk_length(connection.header);
      if (length == 0) {
        std::string error;
        const bool refused = ++scenes_ == config_.refuse_scene;
        if (refused) error = "scene " + std::to_string(scenes_) + " refused as configured";
        const bool accepted = !refused && scene_.accept(connection.scene, error);
        const std::string prefix = " id=" + connection.id + " mode=" + connection.mode;
        record_.keep_scene(connection.scene,
                           accepted ? "accepted" + prefix + " objects=" + std::to_string(scene_.object_count())
                                    : "rejected" + prefix + " " + error);
        const bool last = accepted && ++accepted_ == config_.exit_after_scenes;
        reply(connection, accepted, accepted ? "" : error, last ? After::exit : After::close);
        return true;
      }
      if (length > live::kMaxPayload) {
        keep_incomplete(connection);
        return false;
      }
      connection.chunk_left = length;
      continue;
    }
    const std::size_t take = std::min<std::size_t>(size, connection.chunk_left);
    connection.scene.append(reinterpret_cast<const char*>(data), take);
    connection.chunk_left -= static_cast<std::uint32_t>(take);
    data += take;
    size -= take;
    const auto received = static_cast<std::int64_t>(connection.scene.size());
    if (config_.exit_after >= 0 && received >= config_.exit_after) {
      keep_incomplete(connection);
      std::_Exit(3);
    }
    if (config_.cut_after >= 0 && received >= config_.cut_after) {
      keep_incomplete(connection);
      return false;
    }
  }
  return true;
}

void StandinServer::keep_incomplete(const Connection& connection) {
  record_.keep_scene(connection.scene, "incomplete id=" + connection.id + " mode=" + connection.mode +
                                           " bytes=" + std::to_string(connection.scene.size()));
}

}  // namespace standin
