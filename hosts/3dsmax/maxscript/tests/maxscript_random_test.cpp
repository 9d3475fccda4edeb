// Randomized scripts, with a fixed seed so that every run tries the same inputs; the fuzz target
// explores further where clang's fuzzer is at hand.

// Project
#include "maxscript_fuzz_checks.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> seeds() {
  std::vector<std::string> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(QEL_MAXSCRIPT_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    scripts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return scripts;
}

// Pieces that steer mutations into the language's corners: loops without end, deep nesting,
// unterminated strings and comments, keywords in odd places.
const std::vector<std::string> kTokens = {
    "(", ")", "#(", "[", "]", ",", ".", ":", ";", "=", "==", "!=", "+", "-", "*", "/", "^", "\"", "\\",
    "@\"", "--", "/*", "*/", "\n", "\\\n", "#name", "1", "0", "-1", "1.5e308", "0x7fffffffffffffff",
    "undefined", "true", "on", "if", "then", "else", "do", "for i = 1 to 1000000000 do", "for x in Geometry",
    "for s in Shapes", "where", "collect", "while true do", "exit", "continue", "return", "local", "global",
    "fn f n = f (n + 1)\nf 0\n", "fn g = g()\n", "attributes", "parameters", "rollout", "type:#float",
    "default:", "instance:", "delete", "isProperty", "custAttributes.add", ".baseObject", ".modifiers",
    "[#Hair_and_Fur]", ".name", "s = s + s", "a = #(a)", std::string(1, '\0'), "\xff", "\xc3", "$", "'"};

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
      case 4: {  // repeat a stretch
        const std::string stretch = input.substr(at, random() % 64);
        input.insert(at, stretch);
        break;
      }
      default:  // a long run of one token, as deep nesting or long chains
        for (std::size_t n = random() % 600, i = 0; i < n; ++i) input.insert(at, kTokens[random() % 8]);
        break;
    }
  }
  return input;
}

std::string printable(const std::string& bytes) {
  std::ostringstream out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7F && byte != '\\') || byte == '\n') {
      out << c;
    } else {
      out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
    }
  }
  return out.str();
}

TEST(InterpreterRandom, MutatedScriptsRunOrReportOneErrorWithItsLine) {
  const std::vector<std::string> scripts = seeds();
  ASSERT_GE(scripts.size(), 2u);
  for (const std::string& script : scripts) ASSERT_EQ(mxstest::checkedRun(script), "") << script;

  std::mt19937 random(20240611u);
  int ran = 0;
  constexpr int kInputs = 3000;
  for (int i = 0; i < kInputs; ++i) {
    const std::string input = mutate(scripts[static_cast<std::size_t>(i) % scripts.size()], random);
    bool succeeded = false;
    ASSERT_EQ(mxstest::checkedRun(input, &succeeded), "") << "input " << i << ":\n" << printable(input);
    ran += succeeded ? 1 : 0;
  }
  // Enough mutations must still run to the end, or the checks above test only the parser.
  EXPECT_GT(ran, kInputs / 20);
}

}  // namespace
