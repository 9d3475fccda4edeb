/*
 * Supplies the level names and time texts for log lines and appends finished text to sceneapi.log
 * in the renderer's resource folder. log_file opens the stream on demand and keeps it in stream_;
 * write_line drops its text until that has succeeded.
 */
#include "log.h"

#include "rendererinstallation.h"

#include <cerrno>
#include <cstdint>

namespace {

constexpr long long kFreshLogSize = 0x1400000;  // 20 MiB: from this size the log starts afresh

}  // namespace

const char* log_level_name(int level) {
  static constexpr const char* kNames[] = {"ERROR",  "WARNING", "INFO",   "DEBUG", "DEBUG1",
                                           "DEBUG2", "DEBUG3",  "DEBUG4", "NONE"};
  // The level indexes the table directly, so the names must stay in the order of the LL_
  // constants.
  if (level < LL_ERROR || level > LL_NONE) return "UNKNOWN";
  return kNames[level];
}

std::string log_time_text(const std::string& clock_text, DWORD first_tick, DWORD now_tick) {
  // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFF00 to 0x100 gives 512,
  // shown as ".512". The suffix counts from the first tick, not from the start of the clock's
  // second.
  const auto elapsed = static_cast<std::int32_t>(now_tick - first_tick);
  char text[256];
  std::snprintf(text, sizeof text, "%s.%03ld", clock_text.c_str(), static_cast<long>(elapsed % 1000));
  return text;
}

std::string NowTime() {
  char clock_text[200];
  if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "HH':'mm':'ss", clock_text, sizeof clock_text) == 0) {
    return "Error in NowTime()";
  }
  // Fixed by the first call, so its line shows ".000"; a local static initialises thread-safely.
  const DWORD now_tick = GetTickCount();
  static const DWORD first_tick = now_tick;
  return log_time_text(clock_text, first_tick, now_tick);
}

FILE* Output2FILE::log_file() {
  if (stream_ != nullptr) return stream_;
  const std::wstring folder = RendererInstallation::instance().resource_folder(5, 20);
  if (folder.empty()) return nullptr;
  const std::wstring path = path_join(folder, L"sceneapi.log");
  // A failed open leaves stream_ null, so the next call tries again.
  FILE* stream = _wfopen(path.c_str(), file_size(path) < kFreshLogSize ? L"a" : L"w");
  if (stream == nullptr) {
    const int error = errno;
    std::fputs("could not open log file:\n", stderr);
    // perror writes past the stream's buffer, which Windows keeps for a redirected stderr.
    std::fflush(stderr);
    errno = error;
    std::perror("opening log");
    return nullptr;
  }
  stream_ = stream;
  return stream_;
}

void Output2FILE::write_line(const std::string& text) {
  if (stream_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fflush(stream_);
}
