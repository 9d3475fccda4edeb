// Randomized inputs for the registry export file reader, with a fixed seed so that every run
// tries the same inputs; the fuzz target explores further where clang's fuzzer is at hand.
#include "platform_registry_file.h"
#include "registry_file_checks.h"

#include "byte_mutator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kHive[] = L"HKEY_CURRENT_USER";

// Pieces that steer mutations into the format's corners.
const std::vector<std::string> kTokens = {"[HKEY_CURRENT_USER\\",
                                          "[-HKEY_CURRENT_USER\\",
                                          "]",
                                          "\"",
                                          "\\",
                                          "\\\\",
                                          "\\\"",
                                          "=",
                                          "dword:",
                                          "dword:123456789",
                                          "=-",
                                          "@=",
                                          "hex:",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          std::string(1, '\0'),
                                          "\xff",
                                          "\xc3",
                                          "\xed\xa0\x80",
                                          "\xff\xfe",
                                          "\x00\xd8",
                                          ";",
                                          " ",
                                          "\t",
                                          "Orbenza 11"};

TEST(RegistryFileRandom, MutatedFilesReadConsistentlyAndRoundTrip) {
  const std::vector<std::string> documents = qeltest::ReadSeeds({QEL_REGISTRY_CORPUS});
  ASSERT_FALSE(documents.empty());
  qeltest::ByteMutator mutator(kTokens, qeltest::ByteMutator::LongRun::kOneByte, 20240611u);
  int readable_keys = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string input = mutator.Mutate(documents[static_cast<std::size_t>(i) % documents.size()]);
    const qelplatform::RegistryFile file = qelplatform::RegistryFile::parse(input, kHive);
    const std::string problem = qelplatform::check_registry_file(file, kHive);
    ASSERT_EQ(problem, "") << "input " << i << ": " << qeltest::Printable(input);
    readable_keys += file.subkey_names(L"").empty() ? 0 : 1;
  }
  // The mutations must leave most files readable, or the checks above test nothing.
  EXPECT_GT(readable_keys, 10000);
}

}  // namespace
