// Test helpers around markprogram.cpp: waiting for its marks and watching its process.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace marks {

struct Started {
  pid_t pid = 0;
  pid_t session = 0;
  int descriptors = -1;
};

// Polls until the file exists; false after the time limit (a generous bound, not a measure).
inline bool wait_for_file(const std::filesystem::path& path, int limit_ms = 20000) {
  for (int waited = 0; waited < limit_ms; waited += 10) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(path);
}

inline std::optional<Started> read_started(const std::filesystem::path& folder) {
  if (!wait_for_file(folder / "started")) return std::nullopt;
  std::ifstream in(folder / "started");
  Started started;
  if (!(in >> started.pid >> started.session >> started.descriptors)) return std::nullopt;
  return started;
}

// The state letter of a process from /proc ('R', 'S', 'Z' ...), or 0 when no such process is
// left, not even a zombie.
inline char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return 0;
  return line[name_end + 2];
}

// Polls until the process is gone; false when it is still there (running or a zombie) after the
// time limit.
inline bool wait_until_gone(pid_t pid, int limit_ms = 20000) {
  for (int waited = 0; waited < limit_ms; waited += 10) {
    if (process_state(pid) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return process_state(pid) == 0;
}

// The zombies among this process's children.
inline int zombie_children() {
  int zombies = 0;
  DIR* listing = ::opendir("/proc");
  if (listing == nullptr) return -1;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    std::istringstream fields(line.substr(name_end + 2));
    if ((fields >> state >> parent) && state == 'Z' && parent == ::getpid()) ++zombies;
  }
  ::closedir(listing);
  return zombies;
}

}  // namespace marks
