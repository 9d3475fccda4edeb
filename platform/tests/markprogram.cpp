// A small program for the tests of program starts: it tells that it runs, waits to be released
// and ends. The folder comes from QEL_MARK_DIR: "started" receives "<pid> <session id>
// <descriptors open above 2>", and once the file "release" appears (at the latest after 30
// seconds, so that it never stays behind) "done" is written and the program exits with 0.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int descriptors_above_two() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  const int own = ::dirfd(listing);
  int count = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd > 2 && fd != own) ++count;
  }
  ::closedir(listing);
  return count;
}

// Written under another name first, so that a reader never sees half a mark.
bool write_mark(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) return false;
  const bool written = std::fputs(text.c_str(), out) >= 0;
  return std::fclose(out) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

int main() {
  const char* folder = std::getenv("QEL_MARK_DIR");
  if (folder == nullptr) return 2;
  const std::string base = folder;
  const int descriptors = descriptors_above_two();
  const std::string started = std::to_string(::getpid()) + " " + std::to_string(::getsid(0)) + " " +
                              std::to_string(descriptors) + "\n";
  if (!write_mark(base + "/started", started)) return 3;
  const std::string release = base + "/release";
  for (int i = 0; i < 3000 && ::access(release.c_str(), F_OK) != 0; ++i) ::usleep(10000);
  return write_mark(base + "/done", "done\n") ? 0 : 3;
}
