/*
 * Provides the Windows calls for tick count, time formatting and sleeping on top of POSIX clocks.
 * Formatting checks its arguments, takes the given or the current local time, builds the whole
 * text in a string and copies it out only if it fits.
 */
#include "platform_time.h"

#include <sched.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

// The monotonic clock ignores changes of the wall clock. The cast keeps the low 32 bits, so the
// count wraps to 0 after about 49.7 days; unsigned subtraction still gives the right distance
// across one wrap.
DWORD GetTickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds =
      static_cast<unsigned long long>(now.tv_sec) * 1000ull + static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
  return static_cast<DWORD>(milliseconds);
}

namespace {

void append_number(std::string& out, int value, bool two_digits) {
  if (two_digits && value < 10) out += '0';
  out += std::to_string(value);
}

// Replaces runs of h, H, m, s and t and copies other characters. A run longer than two acts like
// two. Quoted text is copied literally, with '' standing for one quote: at 15:00, "h 'o''clock'"
// gives "3 o'clock". An unclosed quote runs to the end.
std::string format_time(const SYSTEMTIME& time, const char* picture) {
  std::string out;
  const std::size_t length = std::strlen(picture);
  std::size_t i = 0;
  while (i < length) {
    const char c = picture[i];
    if (c == '\'') {
      ++i;
      while (i < length) {
        if (picture[i] == '\'') {
          if (i + 1 < length && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    std::size_t run = 1;
    while (i + run < length && picture[i + run] == c) ++run;
    const bool two = run >= 2;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    switch (c) {
      case 'h':
        append_number(out, hour12, two);
        break;
      case 'H':
        append_number(out, time.wHour, two);
        break;
      case 'm':
        append_number(out, time.wMinute, two);
        break;
      case 's':
        append_number(out, time.wSecond, two);
        break;
      case 't':
        out += time.wHour < 12 ? (two ? "AM" : "A") : (two ? "PM" : "P");
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

SYSTEMTIME local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.tm_year + 1900);
  time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time.wDay = static_cast<WORD>(parts.tm_mday);
  time.wHour = static_cast<WORD>(parts.tm_hour);
  time.wMinute = static_cast<WORD>(parts.tm_min);
  // A leap second shows as 59, as Windows never shows 60.
  time.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  return time;
}

}  // namespace

int GetTimeFormatA(LCID /*locale*/, DWORD flags, LPCSYSTEMTIME time, LPCSTR format, LPSTR out, int out_size) {
  if (flags != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // Only the three fields that the formatting uses are checked; the date may hold anything.
  if (out_size < 0 || (out_size > 0 && out == nullptr) ||
      (time != nullptr && (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const SYSTEMTIME when = time != nullptr ? *time : local_now();
  const std::string text = format_time(when, format != nullptr ? format : "HH:mm:ss");
  if (text.size() >= static_cast<std::size_t>(INT_MAX)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The size counts the terminator: "HH:mm:ss" needs 9. A call with out_size 0 asks for this
  // number and writes nothing.
  const int needed = static_cast<int>(text.size() + 1);
  if (out_size == 0) return needed;
  if (out_size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return needed;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  // 1500 ms become 1 s and 500,000,000 ns. When a signal interrupts the sleep, nanosleep stores
  // the time left in the same variable, so the loop continues with the rest.
  timespec remaining{static_cast<std::time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}
