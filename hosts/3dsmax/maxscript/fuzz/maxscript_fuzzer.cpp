// libFuzzer target of the script interpreter: any input runs or reports its error, never crashes,
// hangs or leaks.

// Project
#include "maxscript_fuzz_checks.h"

// Standard library
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::string problem = mxstest::checkedRun(source);
  if (!problem.empty()) {
    std::fprintf(stderr, "script interpreter: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
