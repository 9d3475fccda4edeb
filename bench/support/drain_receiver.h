// A renderer for the live-link benchmark that only drains: it answers the live-link protocol on
// one loopback port (its description, an empty scene, links) and reads every scene stream to its
// end, checking the chunk framing and counting the bytes, then confirms the scene. It keeps
// nothing of the scene, so that the measured time is the library's send path.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace qelbench {

class DrainReceiver {
 public:
  // Listens on 127.0.0.1:port on a thread of its own; listening() tells whether that worked.
  explicit DrainReceiver(int port);
  // Stops the thread and closes the listener.
  ~DrainReceiver();
  DrainReceiver(const DrainReceiver&) = delete;
  DrainReceiver& operator=(const DrainReceiver&) = delete;

  bool listening() const { return listener_ >= 0; }
  // Scenes read to their end chunk with sound framing and confirmed.
  std::uint64_t scenes() const { return scenes_; }
  // Scene streams cut short or badly framed.
  std::uint64_t faults() const { return faults_; }
  // Scene bytes (chunk payloads) of the last confirmed scene.
  std::uint64_t last_scene_bytes() const { return last_scene_bytes_; }

 private:
  void run();
  void serve(int fd);
  bool drain_scene(int fd);

  int port_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> scenes_{0};
  std::atomic<std::uint64_t> faults_{0};
  std::atomic<std::uint64_t> last_scene_bytes_{0};
  std::thread thread_;
};

}  // namespace qelbench
