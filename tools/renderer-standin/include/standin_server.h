// The renderer stand-in's server: listens on 127.0.0.1 only and answers the live-link library,
// all connections at once in one poll loop, so a scene in progress never holds up a query.
#pragma once

#include "standin_config.h"
#include "standin_record.h"
#include "standin_scene.h"

#include "livesocketcalls.h"

#include <chrono>
#include <cstdint>
#include <list>
#include <string>

namespace standin {

class StandinServer {
 public:
  using Clock = std::chrono::steady_clock;

  StandinServer(const Config& config, StandinScene& scene, StandinRecord& record);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Listens on the first port of [first, last] that is free on 127.0.0.1; the port, or 0 when
  // none is.
  int listen(int first, int last);
  // Serves until the lifetime ends (0) or a configured exit in the middle of a scene (3).
  int run();

 private:
  enum class State { request, replying, scene, stalled };
  enum class After { close, scene, stall, exit };
  struct Connection {
    live::NativeSocket socket = live::kNoSocket;
    State state = State::request;
    std::string line;
    std::string out;
    std::size_t sent = 0;
    Clock::time_point send_at;
    After after = After::close;
    std::string id;
    std::string mode;
    std::string scene;
    unsigned char header[4] = {0, 0, 0, 0};
    std::size_t header_have = 0;
    std::uint32_t chunk_left = 0;
  };

  void accept_connections();
  // False when the connection is done with and must be closed.
  bool on_readable(Connection& connection);
  bool on_writable(Connection& connection);
  bool read_request(Connection& connection);
  bool handle_request(Connection& connection);
  bool read_scene(Connection& connection);
  // Takes the received bytes; false when the connection ends here.
  bool take_scene_bytes(Connection& connection, const unsigned char* data, std::size_t size);
  void reply(Connection& connection, bool ok, const std::string& payload, After after);
  void keep_incomplete(const Connection& connection);

  const Config& config_;
  StandinScene& scene_;
  StandinRecord& record_;
  live::NativeSocket listener_ = live::kNoSocket;
  int port_ = 0;
  int scenes_ = 0;    // complete scene streams read
  int accepted_ = 0;  // scenes accepted
  std::list<Connection> connections_;
};

}  // namespace standin
