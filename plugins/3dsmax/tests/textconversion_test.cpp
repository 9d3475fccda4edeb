// The text conversions: host names to narrow texts, UTF-8 to and from wide texts.

// Own header
#include "textconversion.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <string>

namespace {

TEST(ToNarrow, KeepsTheLowByteOfTheFirst1024Characters) {
  struct Case {
    const char* label;
    std::wstring text;
    std::string narrow;
  };
  const Case cases[] = {
      {"ASCII", L"Box001", "Box001"},
      {"Latin-1 letter", L"caf\u00e9", "caf\xE9"},
      {"letter above 255", L"\u0141odz", "\x41odz"},
      {"1500 characters", std::wstring(1500, L'x'), std::string(1024, 'x')},
      {"exactly 1024", std::wstring(1024, L'y'), std::string(1024, 'y')},
      {"empty", L"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToNarrow(c.text.c_str()), c.narrow) << c.label;
  EXPECT_EQ(ToNarrow(nullptr), "");
}

TEST(ToWide, ReadsUtf8) {
  struct Case {
    const char* label;
    std::string text;
    std::wstring wide;
  };
  const Case cases[] = {
      {"ASCII", "Box001", L"Box001"},
      {"two-byte form", "caf\xC3\xA9", L"caf\u00e9"},
      {"four-byte form", "\xF0\x9F\x8E\xA8", L"\U0001F3A8"},
      {"empty", "", L""},
      // No UTF-8: each byte is read as the character of its value, never sign-extended.
      {"not UTF-8", "caf\xE9", L"caf\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToWide(c.text), c.wide) << c.label;

  std::wstring wide = L"left over";
  EXPECT_FALSE(Utf8ToWide("caf\xE9", wide));
  ASSERT_TRUE(Utf8ToWide("d\xC3\xA9j\xC3\xA0", wide));
  EXPECT_EQ(wide, L"d\u00e9j\u00e0");
}

TEST(ToUtf8, WritesUtf8AndFallsBackToTheLowByteOfEachCharacter) {
  EXPECT_EQ(ToUtf8(L"Box\u00e9\U0001F3A8"), "Box\xC3\xA9\xF0\x9F\x8E\xA8");
  EXPECT_EQ(ToUtf8(L""), "");
  // A lone surrogate has no UTF-8 form.
  EXPECT_EQ(ToUtf8(std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b"), std::string("a\x00"
                                                                                          "b",
                                                                                          3));
}

}  // namespace
