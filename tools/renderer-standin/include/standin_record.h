// What a renderer stand-in keeps for tests in its folder. Every file appears whole: it is written
// under a temporary name and then renamed.
//
//   instance-<pid>            "pid=<pid> port=<port> major=<major>", once it listens
//   scene-<pid>-<n>.nyv       the bytes of the n-th scene stream (n from 1), complete or not
//   scene-<pid>-<n>.result    written after the .nyv file, one line:
//                             "accepted id=<id> mode=<mode> objects=<count>",
//                             "rejected id=<id> mode=<mode> <reader's message>" or
//                             "incomplete id=<id> mode=<mode> bytes=<count>"
//   link-<pid>-<n>            "<a> <b> <c>" of the n-th link request
#pragma once

#include <cstdint>
#include <string>

namespace standin {

class StandinRecord {
 public:
  explicit StandinRecord(std::string dir);

  // False when a file cannot be written (the stand-in goes on without it).
  bool keep_instance(int port, int major);
  bool keep_scene(const std::string& bytes, const std::string& result);
  bool keep_link(const std::string& values);

 private:
  bool write_whole(const std::string& name, const std::string& content);

  std::string dir_;
  std::string pid_;
  int scenes_ = 0;
  int links_ = 0;
};

}  // namespace standin
