// Time under the Windows functions: a monotonic tick count, time formatting and sleeping.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

typedef DWORD LCID;

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define INFINITE 0xFFFFFFFF

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef const SYSTEMTIME* LPCSYSTEMTIME;

// Milliseconds of the monotonic clock, wrapping after 2^32 (about 49.7 days) as on Windows.
DWORD GetTickCount();

// Formats time (null: the current local time) with the picture format (null: "HH:mm:ss"):
// h/hh hours 1-12 without/with a leading zero, H/HH hours 0-23, m/mm minutes, s/ss seconds,
// t/tt "A"/"P" and "AM"/"PM"; a letter repeated more often counts as two; text in single quotes
// is copied as it stands ('' is one quote); every other character is copied. Every locale formats
// alike here. Returns the characters written with the terminator, or with out_size 0 the size
// needed (out is not touched). Returns 0 with the last error set for flags other than 0
// (ERROR_INVALID_FLAGS), a time with an hour, minute or second out of range or a negative
// out_size or a null out with a size (ERROR_INVALID_PARAMETER), and an out_size that is too small
// (ERROR_INSUFFICIENT_BUFFER; out then holds nothing of use).
int GetTimeFormatA(LCID locale, DWORD flags, LPCSYSTEMTIME time, LPCSTR format, LPSTR out, int out_size);

// Blocks the calling thread for at least that many milliseconds (0 gives up the time slice).
void Sleep(DWORD milliseconds);
