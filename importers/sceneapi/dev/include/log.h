// The library's diagnostic log: lines in "sceneapi.log" in the renderer's resource folder.
//
// A log statement names a level and is followed by stream operators:
//   QEL_LOG(LL_WARNING) << "NO shared handle";
// It is carried out only when the level is at most QEL_LOG_MAX_LEVEL (settled when the code is
// compiled), at most FILELog::level_threshold, and the log file is open or can be opened, asked
// in that order; otherwise nothing after the level is evaluated. A line reads
//   <source base name>:<line> - HH:MM:SS.mmm <LEVEL>:  <text>
// with the local time and the milliseconds counted from the first logged line of the process.
// The file is opened in text mode, which on this platform stores line ends as LF (CR LF on
// Windows).
// Logging is not guarded for threads; the library logs from one thread.
#pragma once

#include <windows.h>

#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

// Levels of log lines (LL_ = log level); lower is more important.
enum LogLevel : int {
  LL_ERROR = 0,
  LL_WARNING = 1,
  LL_INFO = 2,
  LL_DEBUG = 3,
  LL_DEBUG1 = 4,
  LL_DEBUG2 = 5,
  LL_DEBUG3 = 6,
  LL_DEBUG4 = 7,
  LL_NONE = 8,
};

// The highest level a log statement may have to be compiled in.
#ifndef QEL_LOG_MAX_LEVEL
#define QEL_LOG_MAX_LEVEL LL_DEBUG4
#endif

// "ERROR" ... "DEBUG4", "NONE"; "UNKNOWN" for a value outside 0 to 8.
const char* log_level_name(int level);

// The current local time as "HH:MM:SS.mmm", the milliseconds counted from the first call in the
// process; "Error in NowTime()" when the clock cannot be formatted.
std::string NowTime();

// clock_text, ".", and (now_tick - first_tick) taken as a signed 32-bit number, remainder of its
// division by 1000, in three digits; the remainder keeps the sign of a difference past 2^31.
std::string log_time_text(const std::string& clock_text, DWORD first_tick, DWORD now_tick);

// Builds one line and hands it to Output when destroyed.
template <typename Output>
class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  virtual ~Log();

  // Starts the line with its header and returns the stream for the text. Only the part of
  // source_path after its last "/" or "\" is written (a null path writes none).
  std::ostringstream& begin_line(int level, const char* source_path, int line);

  // The reporting level: statements above it are not carried out.
  static inline int level_threshold = LL_DEBUG4;

 private:
  std::ostringstream stream_;
};

// The log file: opened by the first statement that passes the level tests, then kept open until
// the process ends.
class Output2FILE {
 public:
  // The open log stream. Otherwise opens "sceneapi.log" in the resource folder of the best
  // renderer of majors 5 to 20: appended to while smaller than 20 MiB, started afresh from
  // 20 MiB. Null when there is no such folder (no message) or the file cannot be opened
  // ("could not open log file:" and the system message after "opening log: " on standard error);
  // the next statement then tries again.
  static FILE* log_file();
  // Writes the text unchanged and flushes it at once; dropped while no log is open. Write errors
  // are ignored.
  static void write_line(const std::string& text);

 private:
  static inline FILE* stream_ = nullptr;
};

class FILELog : public Log<Output2FILE> {};

template <typename Output>
Log<Output>::~Log() {
  stream_ << '\n';
  Output::write_line(stream_.str());
}

template <typename Output>
std::ostringstream& Log<Output>::begin_line(int level, const char* source_path, int line) {
  stream_.imbue(std::locale::classic());
  std::string base = source_path != nullptr ? source_path : "";
  const std::size_t separator = base.find_last_of("\\/");
  if (separator != std::string::npos) base.erase(0, separator + 1);
  stream_ << base << ':' << line << ' ' << "- " << NowTime() << ' ' << log_level_name(level) << ": " << ' ';
  return stream_;
}

#define QEL_LOG(level)                                                                   \
  if ((level) > QEL_LOG_MAX_LEVEL) {                                                     \
  } else if ((level) > FILELog::level_threshold || Output2FILE::log_file() == nullptr) { \
  } else                                                                                 \
    FILELog().begin_line((level), __FILE__, __LINE__)
