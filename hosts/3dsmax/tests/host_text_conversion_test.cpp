// The host's UTF-8 conversions of wide texts, code point by code point.
#include "hostrt/text_conversion.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(HostTextConversion, ScalarValuesReadAndWriteAsUtf8) {
  struct Case {
    const char* label;
    std::wstring text;
    bool valid;
    std::string utf8;
  };
  const Case cases[] = {
      {"one to four bytes", L"a\u00e9\u65e5\U0001F600", true, "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xDC00)), false, "\xEF\xBF\xBD"},
      {"empty", L"", true, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    bool valid = true;
    // The loop has no step of its own: NextScalarValue must move the position forward even when it
    // returns false, or the lone surrogate would keep it running forever.
    for (std::size_t at = 0; at < c.text.size();) {
      char32_t code = 0;
      if (hostrt::NextScalarValue(c.text, at, code)) {
        hostrt::AppendUtf8(out, code);
      } else {
        valid = false;
      }
    }
    EXPECT_EQ(valid, c.valid) << c.label;
    EXPECT_EQ(hostrt::WideToUtf8(c.text), c.utf8) << c.label;
    // For the lone surrogate the two ways differ. This loop drops it and leaves out empty, while
    // WideToUtf8 writes U+FFFD, the bytes EF BF BD.
    if (c.valid) {
      EXPECT_EQ(out, c.utf8) << c.label;
    }
  }
}

}  // namespace
