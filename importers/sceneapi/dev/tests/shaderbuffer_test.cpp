#include "shaderbuffer.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ShaderBuffer, GrowsByTwiceItsCapacityPlus512) {
  ShaderBuffer buffer;
  EXPECT_EQ(buffer.text(), nullptr);
  EXPECT_EQ(buffer.capacity(), -1);
  EXPECT_STREQ(buffer.name(), "ERROR");
  EXPECT_TRUE(buffer.append("abc"));
  EXPECT_EQ(buffer.capacity(), 513) << "the first append gives its length + 510";
  EXPECT_STREQ(buffer.text(), "abc");
  EXPECT_FALSE(buffer.holds_binary());
  const std::string more(509, 'x');  // 3 + 509 + 1 reaches the capacity
  EXPECT_TRUE(buffer.append(more.c_str()));
  // 3 + 509 + 1 = 513 is not below the capacity, so it grows to 509 + 1026 + 512 = 2047.
  EXPECT_EQ(buffer.capacity(), 509 + 2 * 513 + 512);
  EXPECT_EQ(buffer.text(), "abc" + more);
  EXPECT_EQ(buffer.length(), 512);
}

TEST(ShaderBuffer, ExplicitLengthsMarkBinaryData) {
  ShaderBuffer buffer;
  EXPECT_TRUE(buffer.append("a"));
  const char bytes[] = {'\0', 'b'};
  EXPECT_TRUE(buffer.append(bytes, 2));
  EXPECT_TRUE(buffer.holds_binary());
  // The length is passed because the zero byte would end a plain C string after "a".
  EXPECT_EQ(std::string(buffer.text(), 3), std::string("a\0b", 3));
  EXPECT_EQ(buffer.text()[3], '\0') << "a zero follows the text";
  EXPECT_FALSE(buffer.append(nullptr, 4));
  EXPECT_FALSE(buffer.append(bytes, -1));
  // Null without a length succeeds and adds nothing; null with a length of 4 is refused.
  EXPECT_TRUE(buffer.append(static_cast<const char*>(nullptr)));
  EXPECT_EQ(buffer.length(), 3);
}

TEST(ShaderBuffer, AppendsItsOwnText) {
  ShaderBuffer buffer;
  buffer.append("abcd");
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(buffer.append_text(buffer.text(), static_cast<std::size_t>(buffer.length())));
  EXPECT_EQ(buffer.length(), 4 << 10);
  EXPECT_EQ(std::string(buffer.text()), [] {
    std::string s;
    for (int i = 0; i < 1024; ++i) s += "abcd";
    return s;
  }());
}

}  // namespace
