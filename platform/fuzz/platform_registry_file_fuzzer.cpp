// libFuzzer target for the registry export file reader.
#include "platform_registry_file.h"
#include "registry_file_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Feeds each input to the parser and checks the result, aborting on a broken property so that
// libFuzzer reports it as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qelplatform::RegistryFile file = qelplatform::RegistryFile::parse(bytes, L"HKEY_CURRENT_USER");
  // Same hive name as in the parse: the check writes sections under it and reads them back.
  const std::string problem = qelplatform::check_registry_file(file, L"HKEY_CURRENT_USER");
  if (!problem.empty()) {
    std::fprintf(stderr, "registry file reader: %s\n", problem.c_str());
    std::abort();
  }
  // Malformed input ends here too, since the parser skips what it cannot read.
  return 0;
}
