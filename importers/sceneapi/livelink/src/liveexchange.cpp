#include "liveexchange.h"

#include "liveprotocol.h"

#include "livesocketcalls.h"

namespace live {

namespace {

enum class Phase { connecting, sending, receiving, done, dropped };

struct Probe {
  std::size_t target = 0;
  LiveSocket socket;
  Phase phase = Phase::connecting;
  std::size_t sent = 0;
  ReplyReader reply;
};

void send_request(Probe& probe, const std::string& request) {
  while (probe.sent < request.size()) {
    const long n = send_bytes(probe.socket.native(), request.data() + probe.sent, request.size() - probe.sent);
    if (n > 0) {
      probe.sent += static_cast<std::size_t>(n);
      continue;
    }
    const SocketError error = n < 0 ? last_socket_error() : SocketError::other;
    if (error == SocketError::interrupted) continue;
    if (error == SocketError::would_block) return;
    probe.phase = Phase::dropped;
    return;
  }
  probe.phase = Phase::receiving;
}

void receive_reply(Probe& probe) {
  char buffer[16384];
  for (;;) {
    const long n = receive_bytes(probe.socket.native(), buffer, sizeof buffer);
    if (n > 0) {
      if (!probe.reply.feed(buffer, static_cast<std::size_t>(n))) {
        probe.phase = Phase::dropped;
        return;
      }
      if (probe.reply.complete()) {
        probe.phase = Phase::done;
        return;
      }
      continue;
    }
    const SocketError error = n < 0 ? last_socket_error() : SocketError::other;
    if (error == SocketError::interrupted) continue;
    if (error == SocketError::would_block) return;
    probe.phase = Phase::dropped;  // the end of the stream before a complete reply, or an error
    return;
  }
}

void advance(Probe& probe, short revents, const std::string& request) {
  if (probe.phase == Phase::connecting) {
    if (!probe.socket.connect_finished()) {
      probe.phase = Phase::dropped;
      return;
    }
    probe.phase = Phase::sending;
  }
  if (probe.phase == Phase::sending) send_request(probe, request);
  // After a send, revents may hold only POLLOUT; the read then waits for the next poll. POLLHUP
  // and POLLERR count as well, because recv is what tells remaining bytes, the end of the stream
  // and an error apart.
  if (probe.phase == Phase::receiving && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    receive_reply(probe);
  }
}

}  // namespace

std::vector<ExchangeResult> exchange(const std::vector<LoopbackAddress>& targets, const std::string& request,
                                     Clock::time_point deadline) {
  std::vector<Probe> probes;
  probes.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Probe probe;
    probe.target = i;
    probe.socket = LiveSocket::start_connect(targets[i]);
    if (probe.socket.valid()) probes.push_back(std::move(probe));
  }

  std::vector<pollfd> waiting;
  std::vector<Probe*> owners;
  // A peer that trickles its reply byte by byte is cut off at the deadline as well.
  while (Clock::now() < deadline) {
    waiting.clear();
    owners.clear();
    for (Probe& probe : probes) {
      if (probe.phase == Phase::done || probe.phase == Phase::dropped) continue;
      const short events = probe.phase == Phase::receiving ? POLLIN : POLLOUT;
      waiting.push_back(pollfd{probe.socket.native(), events, 0});
      owners.push_back(&probe);
    }
    if (waiting.empty()) break;
    const int ready = poll_sockets(waiting.data(), waiting.size(), remaining_ms(deadline));
    if (ready < 0 && last_socket_error() == SocketError::interrupted) continue;
    if (ready <= 0) break;  // the deadline passed (or poll failed): the silent ones are left out
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (waiting[i].revents != 0) advance(*owners[i], waiting[i].revents, request);
    }
  }

  std::vector<ExchangeResult> results;
  for (Probe& probe : probes) {
    if (probe.phase != Phase::done) continue;
    results.push_back(ExchangeResult{probe.target, probe.reply.ok(), probe.reply.payload()});
  }
  return results;
}

}  // namespace live
