// Randomized inputs for the registry export file reader, with a fixed seed so that every run
// tries the same inputs; the fuzz target explores further where clang's fuzzer is at hand.
#include "platform_registry_file.h"
#include "registry_file_checks.h"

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

std::vector<std::string> seeds() {
  std::vector<std::string> documents;
  for (const auto& entry : std::filesystem::directory_iterator(QEL_REGISTRY_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    documents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return documents;
}

// Pieces that steer mutations into the format's corners.
const std::vector<std::string> kTokens = {
    "[HKEY_CURRENT_USER\\", "[-HKEY_CURRENT_USER\\", "]", "\"", "\\", "\\\\", "\\\"", "=",
    "dword:", "dword:123456789", "=-", "@=", "hex:", "\r\n", "\n", "\r", std::string(1, '\0'),
    "\xff", "\xc3", "\xed\xa0\x80", "\xff\xfe", "\x00\xd8", ";", " ", "\t", "Orbenza 11"};

std::string mutate(std::string input, std::mt19937& random) {
  const int steps = 1 + static_cast<int>(random() % 4);
  for (int step = 0; step < steps; ++step) {
    const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 6) {
      case 0:  // flip a byte
        if (!input.empty()) input[at % input.size()] = static_cast<char>(random());
        break;
      case 1:  // insert a token
        input.insert(at, kTokens[random() % kTokens.size()]);
        break;
      case 2:  // delete a range
        input.erase(at, random() % 16);
        break;
      case 3:  // cut the end off
        input.resize(at);
        break;
      case 4: {  // repeat a stretch, as duplicate keys and values
        const std::string stretch = input.substr(at, random() % 64);
        input.insert(at, stretch);
        break;
      }
      default:  // a long run of one byte
        input.insert(at, std::string(random() % 4096, static_cast<char>(random())));
        break;
    }
  }
  return input;
}

std::string printable(const std::string& bytes) {
  std::ostringstream out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out << c;
    } else {
      out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    }
  }
  return out.str();
}

TEST(RegistryFileRandom, MutatedFilesReadConsistentlyAndRoundTrip) {
  const std::vector<std::string> documents = seeds();
  ASSERT_FALSE(documents.empty());
  std::mt19937 random(20240611u);
  int readable_keys = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string input = mutate(documents[static_cast<std::size_t>(i) % documents.size()], random);
    const qelplatform::RegistryFile file = qelplatform::RegistryFile::parse(input, kHive);
    const std::string problem = qelplatform::check_registry_file(file, kHive);
    ASSERT_EQ(problem, "") << "input " << i << ": " << printable(input);
    readable_keys += file.subkey_names(L"").empty() ? 0 : 1;
  }
  // The mutations must leave most files readable, or the checks above test nothing.
  EXPECT_GT(readable_keys, 10000);
}

}  // namespace
