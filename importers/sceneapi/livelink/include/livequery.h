// The query interface of the live-link library: finds the running renderer instances by asking
// the ports of the registered live-link ranges on 127.0.0.1, and asks a selected one for its scene.
#pragma once

#include "livelinkobject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace live {

// The ports to ask: the live-link ranges registered for the renderer majors 5 to 20, each port
// once, in the order of the majors and then of the ports. A range whose last port is below its
// first, that lacks its last port or that lies wholly outside 1 to 65535 is left out; the others
// are cut to 1 to 65535, and at most kMaxScannedPorts ports are taken.
constexpr std::size_t kMaxScannedPorts = 256;
std::vector<int> registered_live_link_ports();

class LiveQuery : public qelQuery_api {
 public:
  LiveQuery() = default;
  ~LiveQuery() = default;

  // Asks every registered port at once and lists each instance that answered with a description
  // that parses and holds a decimal "process_id" (the description is copied as it came); any
  // other answer is left out. Null when none answered. Ends a selection.
  const char* instances_xml() override;
  // True when the process id was in the last list; the instance is then the one scene_xml asks.
  bool select_instance(std::int64_t process_id) override;
  bool reserved_3() override { return false; }
  bool release_instance() override;
  bool reserved_5() override { return false; }
  bool reserved_6() override { return false; }
  // The selected instance's scene text as it came (it may be malformed); null without a
  // selection, or when the instance gave no OK reply within the reply time.
  const char* scene_xml() override;

 private:
  struct Listed {
    std::int64_t process_id;
    int port;
  };
  std::vector<Listed> listed_;
  int selected_port_ = 0;
  std::string instances_text_;
  std::string scene_text_;
};

}  // namespace live
