// What the live-link tests share: test registry files, reserved port ranges, and renderer
// stand-in processes that are always killed and reaped.
#pragma once

#include "registry_seed.h"
#include "scratch_folder.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace livetest {

// `count` consecutive ports on 127.0.0.1 that were free when reserved. Tests in other processes
// that reserve through this class never get an overlapping range: each port is held by a lock
// file for the reservation's life.
class PortRange {
 public:
  explicit PortRange(int count);
  ~PortRange();
  PortRange(const PortRange&) = delete;
  PortRange& operator=(const PortRange&) = delete;
  int first() const { return first_; }
  int last() const { return first_ + count_ - 1; }

 private:
  int first_ = 0;
  int count_ = 0;
  std::vector<std::intptr_t> locks_;  // a lock per port
};

struct Installation {
  int major = 11;
  std::string bin_name;
  std::string bin_folder;
  std::string resource_folder;
  std::optional<int> first_port;
  std::optional<int> last_port;
};

// A registry file for the current user's hive with the given installations (and an empty one
// for the machine's hive), put in force through TARSEL_REGISTRY_HKCU and TARSEL_REGISTRY_HKLM
// for the object's life; on Windows the real registry, which the programs the test starts read
// as well, or with RegistryReach::process test keys that only this process reads, so that tests
// running at once do not see each other's (see qeltest::RegistrySeed). write() may be called
// again to change it.
class TestRegistry {
 public:
  explicit TestRegistry(const qeltest::ScratchFolder& dir,
                        qeltest::RegistryReach reach = qeltest::RegistryReach::started_programs);
  void write(const std::vector<Installation>& installations);

 private:
  qeltest::RegistrySeed seed_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content, bool executable = false);
bool file_exists(const std::string& path);
// Polls for the file until the time-out; true when it appeared.
bool wait_for_file(const std::string& path, std::chrono::milliseconds timeout);

// The folder of a path ("/a/b/c.so" -> "/a/b").
std::string folder_of(const std::string& path);

// The process ids of the stand-ins that announced themselves in the folder (instance-<pid>),
// with their ports.
struct Announced {
  pid_t pid = 0;
  int port = 0;
  std::string file;  // the announcement
};
std::vector<Announced> announced_standins(const std::string& dir);

#ifdef _WIN32
// The announced stand-in's process opened with the access asked (a HANDLE to close), or null when
// it is gone: Windows hands an ended process's id to the next process at once, and a process
// created after the announcement was written is not the stand-in that wrote it.
void* open_announced(const Announced& standin, unsigned long access);
#endif

// A scene that a stand-in kept: its bytes and its result line.
struct ReceivedScene {
  pid_t pid = 0;
  int number = 0;
  std::string bytes;
  std::string result;
};
// Every scene with a result file in the folder, ordered by process id and number.
std::vector<ReceivedScene> received_scenes(const std::string& dir);

// Kills (SIGKILL) and reaps every stand-in announced in the folder that is still a child of this
// process (a renderer that the code under test started is one, reaped by the platform layer's
// own waiter if not here).
void kill_announced(const std::string& dir);

// A renderer stand-in started by the test with its own arguments; killed and reaped at the end.
class Standin {
 public:
  // Starts the stand-in program with --dir <dir> and the arguments, and waits (up to 10 s) until
  // it announced its port. The environment is this process's without any ORBENZA_STANDIN_
  // variable, so that only the arguments count.
  Standin(const std::string& dir, const std::vector<std::string>& arguments);
  ~Standin();
  Standin(const Standin&) = delete;
  Standin& operator=(const Standin&) = delete;

  // True once it announced its port (and until stop).
  bool running() const { return running_ && port_ != 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  // The scenes this stand-in kept.
  std::vector<ReceivedScene> scenes() const;
  // Kills and reaps it now (when it is still running); returns its wait status, which shows an
  // exit of its own if it had ended before (on Windows its exit code).
  int stop();

 private:
  std::string dir_;
  pid_t pid_ = -1;
  void* process_ = nullptr;  // its handle on Windows
  bool running_ = false;
  int status_ = 0;
  int port_ = 0;
};

// Path of the renderer stand-in program.
std::string standin_program();

// A renderer that the live road reaches: the stand-in registered as the installation (with the
// live-link library's folder, a resource folder and four ports of its own) in a registry that this
// process alone reads, and started with its own folder and those ports, running until the end.
class RegisteredRenderer {
 public:
  RegisteredRenderer(const qeltest::ScratchFolder& dir, const std::string& livelink_library);
  bool running() const { return standin_.running(); }
  pid_t pid() const { return standin_.pid(); }
  const std::string& resources() const { return resources_; }

 private:
  std::string resources_;
  PortRange ports_{4};
  TestRegistry registry_;
  Standin standin_;
};

}  // namespace livetest
