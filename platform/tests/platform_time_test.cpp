/*
 * Checks the text GetTimeFormatA makes from a picture, its counts and error codes, and that Sleep
 * lasts long enough by GetTickCount. The picture table goes through two helpers, one building the
 * time and one turning either outcome into a string. Where an error code is checked, it is read
 * right after the failing call, before another call can replace it.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The values are not checked, so a test can also build an impossible time such as hour 24.
SYSTEMTIME at(WORD hour, WORD minute, WORD second) {
  SYSTEMTIME time{};
  time.wYear = 2024;
  time.wMonth = 6;
  time.wDay = 11;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  return time;
}

std::string format(const SYSTEMTIME& time, const char* picture) {
  char out[64];
  const int written = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, picture, out, sizeof out);
  if (written == 0) return "<failed " + std::to_string(GetLastError()) + ">";
  EXPECT_EQ(static_cast<std::size_t>(written), std::string(out).size() + 1) << "the count holds the terminator";
  return out;
}

TEST(Time, FormatsTimePictures) {
  struct Case {
    const char* name;
    SYSTEMTIME time;
    const char* picture;
    std::string expected;
  };
  // In H'''h the first quote opens quoted text, the next two give one quote mark, and the text is
  // still open, so the h is copied and not read as an hour.
  const Case cases[] = {
      {"the log's picture", at(9, 5, 7), "HH':'mm':'ss", "09:05:07"},
      {"24-hour clock late", at(23, 59, 59), "HH':'mm':'ss", "23:59:59"},
      {"single letters drop the zero", at(9, 5, 7), "H:m:s", "9:5:7"},
      {"12-hour clock at midnight", at(0, 30, 0), "hh:mm tt", "12:30 AM"},
      {"12-hour clock after noon", at(13, 0, 0), "h t", "1 P"},
      {"long runs count as two", at(9, 5, 7), "HHH", "09"},
      {"quoted text is copied", at(9, 5, 7), "'H is 'H", "H is 9"},
      {"two quotes make one", at(9, 5, 7), "H'''h", "9'h"},
      {"unterminated quote runs to the end", at(9, 5, 7), "H'mm", "9mm"},
      {"other characters are copied", at(9, 5, 7), "H.mm-x", "9.05-x"},
      {"default picture", at(9, 5, 7), nullptr, "09:05:07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format(c.time, c.picture), c.expected);
  }
}

TEST(Time, FormatRefusesWhatItCannotDo) {
  const SYSTEMTIME time = at(9, 5, 7);
  // Five characters and the terminator make 6. A null buffer is accepted only together with size
  // 0.
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, "HH':'mm", nullptr, 0), 6) << "size asked for";
  // Holds "09:05" but not its terminator, so the call has to fail.
  char small[5];
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, "HH':'mm", small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char out[16];
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 2, &time, "HH", out, sizeof out), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  const SYSTEMTIME bad = at(24, 0, 0);
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &bad, "HH", out, sizeof out), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, "HH", nullptr, 16), 0);
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, "HH", out, -1), 0);
  // The current time has the picture's shape.
  ASSERT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "HH':'mm':'ss", out, sizeof out), 9);
  // The time itself is unknown, so only the length and the places of the colons are compared.
  EXPECT_TRUE(out[2] == ':' && out[5] == ':') << out;
}

TEST(Time, SleepLastsAtLeastItsTimeOnTheTickCount) {
  const DWORD before = GetTickCount();
  Sleep(30);
  const DWORD after = GetTickCount();
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32.
  // There is no upper limit, as a busy machine may wake the thread late.
  EXPECT_GE(after - before, 30u);
  Sleep(0);  // gives up the time slice and returns
}

}  // namespace
