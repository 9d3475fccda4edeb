// The file sink: writes a text scene file (or standard output) through the text writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "lightfactory.h"

class qelScene_api_file;

namespace qel {

class LightFileFactory : public LightFactory {
 public:
  // Opens the UTF-8 path for writing ("wb+": created or truncated) and creates the writer with
  // binary arrays on. "-" writes the scene to the process's standard output and from then on sends
  // whatever else the process prints to standard output to standard error. When standard output
  // cannot be duplicated, it is left as it was and the constructor throws, so that prints are
  // never sent away without a scene stream to show for it.
  // Throws std::runtime_error("could not open file: \"<path>\"") when no stream can be opened
  // (missing folder, no permission, a path that is not valid UTF-8); the system message is printed
  // on standard error with the prefix "opening file".
  explicit LightFileFactory(const std::string& path);
  // Calls close; a close failure is only reported on standard error here.
  ~LightFileFactory() override;

  LightFileFactory(const LightFileFactory&) = delete;
  LightFileFactory& operator=(const LightFileFactory&) = delete;

  // The writer; null after close.
  qelScene_api* create_api() override;
  // Writes the four header lines; the wrapper is not used.
  void begin_scene(qelSceneapi_oo* wrapper) override;
  // Deletes the writer and closes the stream. Throws std::runtime_error("could not close file")
  // when the stream reports a write error or fclose fails, so that a lost scene (a full disk) is
  // never taken for success. A second close does nothing.
  void close() override;

  // Seed of the header's id line; 0 (the default) gives id 1.
  void set_id_seed(std::uint32_t seed) { id_seed_ = seed; }

 private:
  std::unique_ptr<qelScene_api_file> writer_;
  FILE* stream_ = nullptr;
  std::uint32_t id_seed_ = 0;
};

}  // namespace qel
