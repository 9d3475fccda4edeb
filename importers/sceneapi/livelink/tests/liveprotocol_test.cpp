// The framing of the live-link protocol: reply headers and payloads as they arrive, whole or in
// pieces, and chunk lengths.
#include "liveprotocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds replies to live::ReplyReader and checks the verdict it reaches, then checks the helpers
// that write request lines, reply headers and chunk lengths. Each table row runs through one
// parameterized test that gives the same bytes to two readers, one in a single call and one byte
// by byte, and holds both to the same expectations. This shows that the result does not depend on
// how the bytes are split on arrival. Plain tests cover a reader used after a failure and the
// exact bytes of the helpers.
struct ReplyCase {
  const char* name;
  std::string bytes;
  bool failed;
  bool complete;
  bool ok;
  std::string payload;
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class ReplyReaderTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyReaderTest, SameVerdictWholeAndByteByByte) {
  const ReplyCase& c = GetParam();
  live::ReplyReader whole;
  whole.feed(c.bytes.data(), c.bytes.size());
  live::ReplyReader pieces;
  // The result of feed is ignored on purpose of the loop: a reader that has failed still gets the
  // remaining bytes and must stay failed.
  for (char byte : c.bytes) pieces.feed(&byte, 1);
  for (const live::ReplyReader* reader : {&whole, &pieces}) {
    EXPECT_EQ(reader->failed(), c.failed);
    // After a failure only failed() is compared, so the last three values of a failing row are
    // never checked.
    if (c.failed) continue;
    EXPECT_EQ(reader->complete(), c.complete);
    EXPECT_EQ(reader->ok(), c.ok);
    EXPECT_EQ(reader->payload(), c.payload);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyReaderTest,
    ::testing::Values(ReplyCase{"empty_ok", "ORBENZA-LIVE/1 OK 0\n", false, true, true, ""},
                      ReplyCase{"payload", "ORBENZA-LIVE/1 OK 5\n<a/>\n", false, true, true, "<a/>\n"},
                      ReplyCase{"payload_with_zero_bytes", std::string("ORBENZA-LIVE/1 OK 3\na\0b", 23), false, true,
                                true, std::string("a\0b", 3)},
                      ReplyCase{"error", "ORBENZA-LIVE/1 ERROR 3\nbad", false, true, false, "bad"},
                      ReplyCase{"payload_still_coming", "ORBENZA-LIVE/1 OK 5\nab", false, false, true, "ab"},
                      ReplyCase{"header_still_coming", "ORBENZA-LIVE/1 OK 5", false, false, false, ""},
                      ReplyCase{"largest_payload_announced", "ORBENZA-LIVE/1 OK 16777216\n", false, false, true, ""},
                      ReplyCase{"more_than_the_reply", "ORBENZA-LIVE/1 OK 2\nabc", true, false, false, ""},
                      ReplyCase{"another_protocol", "HTTP/1.0 400 Bad Request\r\n\r\n", true, false, false, ""},
                      ReplyCase{"payload_too_large", "ORBENZA-LIVE/1 OK 16777217\n", true, false, false, ""},
                      ReplyCase{"negative_length", "ORBENZA-LIVE/1 OK -1\n", true, false, false, ""},
                      ReplyCase{"length_beyond_32_bits", "ORBENZA-LIVE/1 OK 99999999999\n", true, false, false, ""},
                      ReplyCase{"length_with_trailing_text", "ORBENZA-LIVE/1 OK 5x\n", true, false, false, ""},
                      ReplyCase{"no_length", "ORBENZA-LIVE/1 OK \n", true, false, false, ""},
                      ReplyCase{"carriage_return_before_line_feed", "ORBENZA-LIVE/1 OK 0\r\n", true, false, false, ""},
                      ReplyCase{"header_line_without_end", "ORBENZA-LIVE/1 OK " + std::string(300, '1'), true, false,
                                false, ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(ReplyReader, StaysFailedOnceFailed) {
  live::ReplyReader reader;
  const std::string bad = "nonsense\n";
  EXPECT_FALSE(reader.feed(bad.data(), bad.size()));
  const std::string good = "ORBENZA-LIVE/1 OK 0\n";
  EXPECT_FALSE(reader.feed(good.data(), good.size()));
  EXPECT_FALSE(reader.complete());
}

TEST(Framing, HeadersRequestsAndChunkLengths) {
  EXPECT_EQ(live::request_line("INFO"), "ORBENZA-LIVE/1 INFO\n");
  EXPECT_EQ(live::reply_header(true, 12), "ORBENZA-LIVE/1 OK 12\n");
  EXPECT_EQ(live::reply_header(false, 0), "ORBENZA-LIVE/1 ERROR 0\n");
  unsigned char bytes[4];
  // The lowest byte goes first, so 0x84 lands in bytes[0] and 0x01 in bytes[3]. A byte above 0x7f
  // also exposes a decoder that widens it with its sign.
  live::encode_chunk_length(0x01020384u, bytes);
  EXPECT_EQ(bytes[0], 0x84);
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(live::decode_chunk_length(bytes), 0x01020384u);
}

}  // namespace
