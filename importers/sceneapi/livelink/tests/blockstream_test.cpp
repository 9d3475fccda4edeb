// The C stream over a function: every byte reaches the sink, in order, by the time the stream is
// closed.
#include "blockstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

TEST(BlockStream, EveryByteArrivesInOrderByClose) {
  struct Case {
    const char* name;
    std::size_t size;
  };
  const Case cases[] = {{"nothing", 0}, {"less than a block", 100}, {"many blocks and a rest", 5 * 4096 + 7}};
  for (const Case& c : cases) {
    std::string received;
    live::BlockStream blocks;
    FILE* stream = blocks.open([&](const char* data, std::size_t size) { received.append(data, size); }, 4096);
    ASSERT_NE(stream, nullptr) << c.name;
    std::string sent;
    for (std::size_t i = 0; i < c.size; ++i) sent += static_cast<char>('a' + i % 26);
    // Written in odd pieces, so that blocks and writes do not line up.
    for (std::size_t at = 0; at < sent.size(); at += 999) {
      std::fwrite(sent.data() + at, 1, std::min<std::size_t>(999, sent.size() - at), stream);
    }
    blocks.close();
    EXPECT_EQ(received, sent) << c.name;
  }
}

TEST(BlockStream, OnlyOneStreamAtATimeAndCloseTwiceIsHarmless) {
  live::BlockStream blocks;
  ASSERT_NE(blocks.open([](const char*, std::size_t) {}, 64), nullptr);
  EXPECT_EQ(blocks.open([](const char*, std::size_t) {}, 64), nullptr);
  blocks.close();
  blocks.close();
  EXPECT_NE(blocks.open([](const char*, std::size_t) {}, 64), nullptr) << "a closed one opens again";
}

}  // namespace
