#include "standin_record.h"

#include <unistd.h>

#include <cstdio>

namespace standin {

StandinRecord::StandinRecord(std::string dir) : dir_(std::move(dir)), pid_(std::to_string(::getpid())) {}

bool StandinRecord::write_whole(const std::string& name, const std::string& content) {
  const std::string path = dir_ + "/" + name;
  const std::string temporary = dir_ + "/." + name + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fwrite may only fill a buffer, so a full disk can first show up in fclose; both must succeed
  // before the rename.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool StandinRecord::keep_instance(int port, int major) {
  return write_whole("instance-" + pid_,
                     "pid=" + pid_ + " port=" + std::to_string(port) + " major=" + std::to_string(major) + "\n");
}

bool StandinRecord::keep_scene(const std::string& bytes, const std::string& result) {
  const std::string base = "scene-" + pid_ + "-" + std::to_string(++scenes_);
  // The result is written even if the bytes could not be kept. Coming last, it tells a watcher
  // that the .nyv file is settled.
  const bool kept = write_whole(base + ".nyv", bytes);
  return write_whole(base + ".result", result + "\n") && kept;
}

bool StandinRecord::keep_link(const std::string& values) {
  return write_whole("link-" + pid_ + "-" + std::to_string(++links_), values + "\n");
}

}  // namespace standin
