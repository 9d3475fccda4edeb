// libFuzzer target for the JSON scene file reader.
#include "scene_file_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Feeds each input to the shared reader check and aborts with the problem on stderr, so that
// libFuzzer records a broken rule as a crash; refused inputs are normal and return 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  bool loaded = false;
  const std::string problem = maxscene::check_scene_text(bytes, loaded);
  if (!problem.empty()) {
    std::fprintf(stderr, "scene file reader: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
