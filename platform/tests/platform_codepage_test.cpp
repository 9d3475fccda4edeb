/*
 * Checks the conversion between UTF-8 and wide text, and that files opened by wide name get the
 * UTF-8 name on disk. The file test builds its wide path with the same conversion helper as the
 * round trip.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "windows.h"

namespace {

// The first call asks for the size, the second fills the string. The explicit length leaves out
// the terminator, and a size of 0 gives an empty string.
std::wstring to_wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

TEST(CodePage, Utf8RoundTripsThroughWideText) {
  const std::string text = "a\xc3\xa4\xe6\x97\xa5\xf0\x9f\x98\x80z";  // a, a-umlaut, a CJK sign, an emoji
  const std::wstring wide = to_wide(text);
  ASSERT_EQ(wide, std::wstring(L"a\u00e4\u65e5\U0001F600z"));
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string back(static_cast<std::size_t>(size), '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, back.data(), size, nullptr, nullptr), size);
  // Length -1 converts the terminator as well, so the result is one byte longer than the text.
  EXPECT_EQ(back, text + '\0');
}

TEST(CodePage, InvalidInputConvertsToNothing) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each row breaks one UTF-8 rule; F4 90 80 80, for example, would decode to 0x110000, one past
  // the last code point.
  const Case cases[] = {
      {"stray continuation", "a\x80"}, {"truncated two-byte", "a\xc3"}, {"truncated four-byte", "\xf0\x9f\x98"},
      {"overlong slash", "\xc0\xaf"},  {"surrogate", "\xed\xa0\x80"},   {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
      {"invalid lead", "\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0), 0);
  }
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, nullptr, 0), 0) << "only UTF-8 is supported";
  // "abc" with its terminator needs four elements.
  wchar_t small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0) << "output too small";
}

TEST(Files, WideOpenCreatesTheUtf8NamedFile) {
  const qeltest::ScratchFolder folder;
  const std::wstring path = to_wide(folder.file("\xc3\xa4.txt"));
  FILE* f = _wfopen(path.c_str(), L"wb+");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string narrow = folder.file("\xc3\xa4.txt");
  // Removing the file by its narrow name succeeds only if the wide open created exactly that name.
  EXPECT_EQ(std::remove(narrow.c_str()), 0);
  EXPECT_EQ(_wfopen(nullptr, L"r"), nullptr);
  EXPECT_EQ(_setmode(-1, _O_BINARY), -1);
}

}  // namespace
