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
  // Opens the UTF-8 path for writing and creates the writer with binary arrays on. The scene goes
  // to a new temporary file in the same folder (the path with ".tmp" or ".<n>.tmp" appended), which
  // close puts in the place of the path only once it is complete, so that a failed save leaves an
  // earlier file of that name as it was. A path that names something other than a regular file
  // (a device such as /dev/null) is written directly. "-" writes the scene to the process's
  // standard output and from then on sends whatever else the process prints to standard output
  // to standard error. When standard output cannot be duplicated, it is left as it was and the
  // constructor throws, so that prints are never sent away without a scene stream to show for it.
  // Throws std::runtime_error("could not open file: \"<path>\": <reason>") with the system's
  // reason when no stream can be opened (missing folder, no permission, a path that is not valid
  // UTF-8); the system message is also printed on standard error with the prefix "opening file".
  explicit LightFileFactory(const std::string& path);
  // Calls close; a close failure is only reported on standard error here.
  ~LightFileFactory() override;

  LightFileFactory(const LightFileFactory&) = delete;
  LightFileFactory& operator=(const LightFileFactory&) = delete;

  // The writer; null after close.
  qelScene_api* create_api() override;
  // Writes the four header lines; the wrapper is not used.
  void begin_scene(qelSceneapi_oo* wrapper) override;
  // Deletes the writer, closes the stream and puts the temporary file in the place of the path.
  // Throws std::runtime_error("could not close file: \"<path>\": <reason>") when the stream
  // reports a write error, fclose fails or the file cannot be replaced, so that a lost scene (a
  // full disk) is never taken for success; the temporary file is then removed and an earlier file
  // of that name stays. A second close does nothing.
  void close() override;

  // After a failure while the scene was written: deletes the writer, closes the stream and removes
  // the temporary file, so that an earlier file at the path stays as it was. Reports nothing; a
  // later close does nothing.
  void discard();

  // Seed of the header's id line; 0 (the default) gives id 1.
  void set_id_seed(std::uint32_t seed) { id_seed_ = seed; }

 private:
  std::unique_ptr<qelScene_api_file> writer_;
  FILE* stream_ = nullptr;
  std::uint32_t id_seed_ = 0;
  // The path as given, and the temporary file written in its place (empty when written directly).
  std::string path_;
  std::string temporary_path_;
};

}  // namespace qel
