// The texts of system error codes: the form callers trim (a sentence ending with CR LF) and the
// failures that leave the caller's buffer without a text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixes the flags to system messages without inserts, so a test varies only code, buffer and size.
DWORD Format(DWORD code, wchar_t* buffer, DWORD size) {
  return FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, size,
                        nullptr);
}

TEST(FormatMessageTest, KnownCodesGiveASentenceEndingWithALineEnd) {
  for (const DWORD code : {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    wchar_t buffer[256];
    const DWORD length = Format(code, buffer, 256);
    // Stops the test on a short result, as the substr below needs at least three characters.
    ASSERT_GT(length, 3u) << code;
    const std::wstring text(buffer);
    // The returned length does not count the terminator, at which the string built from the buffer
    // ends.
    EXPECT_EQ(text.size(), length) << code;
    EXPECT_EQ(text.substr(text.size() - 3), L".\r\n") << code;
  }
}

TEST(FormatMessageTest, FailuresSetTheLastError) {
  struct Case {
    const char* name;
    DWORD flags;
    DWORD code;
    DWORD size;
    DWORD error;
  };
  const DWORD system = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // Each row differs from a working call in one respect: the code, the buffer size or the missing
  // system flag.
  const Case cases[] = {
      {"unknown code", system, 99999, 256, ERROR_MR_MID_NOT_FOUND},
      {"buffer too small", system, ERROR_ACCESS_DENIED, 8, ERROR_INSUFFICIENT_BUFFER},
      {"not from the system", FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 256, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    wchar_t buffer[256] = L"";
    // Clears the error of the previous row, so a call that sets none cannot pass on a leftover
    // value.
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.code, 0, buffer, c.size, nullptr), 0u) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

}  // namespace
