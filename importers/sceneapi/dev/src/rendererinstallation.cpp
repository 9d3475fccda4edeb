/*
 * Finds an installed renderer through the Windows registry, then reads its paths and ports or
 * starts its program. A query goes through open_best_key, which compares the candidates that
 * open_key_in_root finds for the current user and for the local machine. Candidates come from the
 * active path, the version value and an enumeration of subkeys, and count only once validate_key
 * has accepted them. Nothing found is cached: a query searches again and closes the key it was
 * given.
 */
#include "rendererinstallation.h"

#include <sys/stat.h>

#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <vector>

const wchar_t registry_root_key[] = L"SOFTWARE\\Tarsel\\";

namespace {

// The value buffers, sized in bytes of UTF-16 and declared in characters: 2048 bytes for the
// validation and the root values, 520 for the readers, 512 for ports stored as text.
constexpr std::size_t kValidationCharacters = 2048 / 2;
constexpr std::size_t kReaderCharacters = 520 / 2;
constexpr std::size_t kPortTextCharacters = 512 / 2;
// Subkey names are at most 255 characters.
constexpr std::size_t kKeyNameCharacters = 256;

// The key lookups below report this one code for any failure, so the registry's own error is not
// passed on.
constexpr LONG kNotFound = ERROR_NOT_FOUND;

// Reads a text value into a buffer of Characters; a value that does not fit, or that is no text,
// counts as missing.
template <std::size_t Characters>
bool read_text(HKEY key, const wchar_t* name, std::wstring& text) {
  std::array<wchar_t, Characters> buffer{};
  DWORD type = REG_NONE;
  DWORD size = static_cast<DWORD>(Characters * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  // A stored text need not carry its terminator; it ends at the first one or at the bytes read.
  const auto end =
      buffer.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size / sizeof(wchar_t), Characters));
  text.assign(buffer.begin(), std::find(buffer.begin(), end, L'\0'));
  return true;
}

// Leaves number untouched unless the value is a DWORD of exactly four bytes, so live_link_ports
// can fall back to text without a half-read result.
bool read_number(HKEY key, const wchar_t* name, DWORD& number) {
  DWORD value = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return false;
  }
  number = value;
  return true;
}

std::wstring installation_subkey(int major) {
  return std::wstring(registry_root_key) + L"Orbenza " + int_to_wstring(major);
}

// The major N of a subkey named "Orbenza N" exactly as installation_subkey writes it (compared
// case-insensitively, as the registry compares names).
bool installation_major(const std::wstring& name, int& major) {
  static constexpr wchar_t kPrefix[] = L"Orbenza ";
  constexpr std::size_t kPrefixLength = sizeof kPrefix / sizeof kPrefix[0] - 1;
  if (name.size() <= kPrefixLength) return false;
  for (std::size_t i = 0; i < kPrefixLength; ++i) {
    const wchar_t a = name[i];
    const wchar_t b = kPrefix[i];
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 0x20) : c; };
    if (lower(a) != lower(b)) return false;
  }
  const std::wstring digits = name.substr(kPrefixLength);
  const int value = wstring_to_int(digits, 10);
  // Converting back must give the same digits, which rejects names such as "Orbenza 07" (7 gives
  // "7"), "Orbenza 7b" and numbers that were clamped to the int range.
  if (int_to_wstring(value) != digits) return false;
  major = value;
  return true;
}

}  // namespace

RendererInstallation& RendererInstallation::instance() {
  static RendererInstallation installation;
  return installation;
}

LONG RendererInstallation::open_key(HKEY root, const std::wstring& subkey, HKEY& key) const {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return kNotFound;
  key = opened;
  return ERROR_SUCCESS;
}

// A key counts only if its BinName is a file that opens and its ResourceFolder is a directory, so
// entries whose files are gone are passed over. On success the open key goes to the caller, who
// must close it; otherwise it is closed here and key keeps its value.
LONG RendererInstallation::validate_key(const std::wstring& subkey, HKEY root, HKEY& key) const {
  HKEY candidate = nullptr;
  if (open_key(root, subkey, candidate) != ERROR_SUCCESS) return kNotFound;
  std::wstring program;
  std::wstring resources;
  const bool has_program = read_text<kValidationCharacters>(candidate, L"BinName", program) && file_exists(program);
  const bool has_resources =
      read_text<kValidationCharacters>(candidate, L"ResourceFolder", resources) && dir_exists(resources);
  if (!has_program || !has_resources) {
    RegCloseKey(candidate);
    return kNotFound;
  }
  key = candidate;
  return ERROR_SUCCESS;
}

int RendererInstallation::major_from_path(const std::wstring& path) {
  const std::size_t letter = path.find_last_of(L"Orbenza");
  if (letter == std::wstring::npos) return -1;
  const std::size_t begin = letter + 1;
  std::size_t separator = path.rfind(L'/');
  if (separator == std::wstring::npos) separator = path.rfind(L'\\');
  if (separator == std::wstring::npos || separator == begin) return -1;
  const std::wstring text = separator < begin ? path.substr(begin) : path.substr(begin, separator - begin);
  return wstring_to_int(text, 10);
}

// The active path supplies only a major number; the key is the subkey built from that number. The
// requested range is not checked here but in open_key_in_root.
LONG RendererInstallation::key_from_active_path(HKEY root, HKEY& key, int& major) const {
  HKEY base = nullptr;
  if (open_key(root, registry_root_key, base) != ERROR_SUCCESS) return kNotFound;
  LONG result = kNotFound;
  std::wstring path;
  if (read_text<kValidationCharacters>(base, L"OrbenzaActivePath", path)) {
    const int candidate_major = major_from_path(path);
    HKEY candidate = nullptr;
    if (validate_key(installation_subkey(candidate_major), root, candidate) == ERROR_SUCCESS) {
      key = candidate;
      major = candidate_major;
      result = ERROR_SUCCESS;
    }
  }
  RegCloseKey(base);
  return result;
}

// The stored version text is itself the subkey name: "Orbenza 12" opens that subkey under the root
// key, and the part after the first blank gives major 12. Text without a blank is converted whole.
LONG RendererInstallation::key_from_version_value(HKEY root, HKEY& key, int& major) const {
  HKEY base = nullptr;
  if (open_key(root, registry_root_key, base) != ERROR_SUCCESS) return kNotFound;
  std::wstring version;
  const bool read = read_text<kValidationCharacters>(base, L"OrbenzaVersion", version);
  RegCloseKey(base);
  if (!read) return kNotFound;
  HKEY candidate = nullptr;
  if (validate_key(std::wstring(registry_root_key) + version, root, candidate) != ERROR_SUCCESS) {
    return kNotFound;
  }
  const std::size_t blank = version.find(L' ');
  const int candidate_major = wstring_to_int(blank == std::wstring::npos ? version : version.substr(blank + 1), 10);
  // The candidate is already open here, so rejecting a major below 1, which includes text without
  // a number, has to close it.
  if (candidate_major < 1) {
    RegCloseKey(candidate);
    return kNotFound;
  }
  key = candidate;
  major = candidate_major;
  return ERROR_SUCCESS;
}

// Only the installation subkeys that exist are validated, highest major first: the same choice as
// trying every major from max down to min, without opening the registry once per number of a wide
// range (a range up to INT_MAX would take billions of opens).
LONG RendererInstallation::key_by_enumeration(HKEY root, int min, int max, HKEY& key, int& major) const {
  HKEY base = nullptr;
  if (open_key(root, registry_root_key, base) != ERROR_SUCCESS) return kNotFound;
  std::vector<int> majors;
  for (DWORD index = 0;; ++index) {
    std::array<wchar_t, kKeyNameCharacters> name{};
    // Reset for each name, because the call takes the buffer's capacity in characters and returns
    // the name's length without its terminator.
    DWORD size = static_cast<DWORD>(name.size());
    const LONG result = RegEnumKeyExW(base, index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // too long for an installation name
    if (result != ERROR_SUCCESS) break;
    int candidate_major = 0;
    if (installation_major(std::wstring(name.data(), size), candidate_major) && candidate_major >= min &&
        candidate_major <= max) {
      majors.push_back(candidate_major);
    }
  }
  RegCloseKey(base);
  // Descending order makes the first key that validates the highest usable major: with 9, 12 and
  // 11 present and the files of 12 missing, 11 is chosen.
  std::sort(majors.begin(), majors.end(), [](int a, int b) { return a > b; });
  majors.erase(std::unique(majors.begin(), majors.end()), majors.end());
  for (const int candidate_major : majors) {
    HKEY candidate = nullptr;
    if (validate_key(installation_subkey(candidate_major), root, candidate) == ERROR_SUCCESS) {
      key = candidate;
      major = candidate_major;
      return ERROR_SUCCESS;
    }
  }
  return kNotFound;
}

// Prefers the active path, then the version value, then the enumeration, whatever their majors:
// with 10 active and 12 installed, a range of 1 to 20 gives 10. Only the enumeration filters by
// range itself, so the other two are checked here.
LONG RendererInstallation::open_key_in_root(HKEY root, int min, int max, HKEY& key, int& major) const {
  HKEY active = nullptr;
  HKEY version = nullptr;
  HKEY enumerated = nullptr;
  int active_major = 0;
  int version_major = 0;
  int enumerated_major = 0;
  const bool has_active = key_from_active_path(root, active, active_major) == ERROR_SUCCESS;
  const bool has_version = key_from_version_value(root, version, version_major) == ERROR_SUCCESS;
  const bool has_enumerated = key_by_enumeration(root, min, max, enumerated, enumerated_major) == ERROR_SUCCESS;
  const auto in_range = [&](int candidate) { return candidate >= min && candidate <= max; };

  HKEY chosen = nullptr;
  int chosen_major = 0;
  if (has_active && in_range(active_major)) {
    chosen = active;
    chosen_major = active_major;
  } else if (has_version && in_range(version_major)) {
    chosen = version;
    chosen_major = version_major;
  } else if (has_enumerated) {
    chosen = enumerated;
    chosen_major = enumerated_major;
  }
  // All three lookups have run by now, so the keys that were not chosen are still open and must be
  // closed, including when none was in range.
  for (HKEY other : {active, version, enumerated}) {
    if (other != nullptr && other != chosen) RegCloseKey(other);
  }
  if (chosen == nullptr) return kNotFound;
  key = chosen;
  major = chosen_major;
  return ERROR_SUCCESS;
}

// The key parameter works both ways: it must arrive null or as an open handle, since a non-null
// one is closed when the new key replaces it. When nothing is found, key and major stay as they
// were.
LONG RendererInstallation::open_best_key(HKEY& key, int& major, int min, int max) const {
  HKEY best = nullptr;
  int best_major = 0;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY candidate = nullptr;
    int candidate_major = 0;
    if (open_key_in_root(root, min, max, candidate, candidate_major) != ERROR_SUCCESS) continue;
    // Strictly greater, so on equal majors the current user's entry, tried first, wins. Starting
    // from 0 also means that a major of 0 or less is not accepted.
    if (candidate_major > best_major) {
      if (best != nullptr) RegCloseKey(best);
      best = candidate;
      best_major = candidate_major;
    } else {
      RegCloseKey(candidate);
    }
  }
  if (best == nullptr) return kNotFound;
  if (key != nullptr) RegCloseKey(key);
  key = best;
  major = best_major;
  return ERROR_SUCCESS;
}

// The major is set as soon as an installation is found, so a caller can receive it together with
// an empty text when the value is missing, is not text, or is too long for the reader's buffer.
std::wstring RendererInstallation::read_best_text(const wchar_t* value_name, int* major, int min, int max) const {
  HKEY key = nullptr;
  int found_major = 0;
  if (open_best_key(key, found_major, min, max) != ERROR_SUCCESS) return std::wstring();
  if (major != nullptr) *major = found_major;
  std::wstring text;
  if (!read_text<kReaderCharacters>(key, value_name, text)) text.clear();
  RegCloseKey(key);
  return text;
}

std::wstring RendererInstallation::bin_name(int min, int max) const {
  return read_best_text(L"BinName", nullptr, min, max);
}

std::wstring RendererInstallation::bin_folder(int& major, int min, int max) const {
  return read_best_text(L"BinFolder", &major, min, max);
}

std::wstring RendererInstallation::resource_folder(int min, int max) const {
  return read_best_text(L"ResourceFolder", nullptr, min, max);
}

// Returns -3 without an installation, -2 without a usable LiveLinkPort, -1 when only first was
// read and 0 when both were. Outputs not read keep their values.
int RendererInstallation::live_link_ports(int& first, int& last, int min, int max) const {
  HKEY key = nullptr;
  int major = 0;
  if (open_best_key(key, major, min, max) != ERROR_SUCCESS) return -3;
  int result = -2;
  DWORD number = 0;
  std::wstring text;
  if (read_number(key, L"LiveLinkPort", number)) {
    first = static_cast<int>(number);
    result = -1;
    // The maximum must be stored in the same form as the first port: after a numeric LiveLinkPort,
    // a LiveLinkMaxPort held as text leaves the result at -1.
    if (read_number(key, L"LiveLinkMaxPort", number)) {
      last = static_cast<int>(number);
      result = 0;
    }
  } else if (read_text<kPortTextCharacters>(key, L"LiveLinkPort", text)) {
    first = wstring_to_int(text, 10);
    result = -1;
    if (read_text<kPortTextCharacters>(key, L"LiveLinkMaxPort", text)) {
      last = wstring_to_int(text, 10);
      result = 0;
    }
  }
  RegCloseKey(key);
  return result;
}

bool RendererInstallation::launch(int min, int max) const {
  const std::wstring program = bin_name(min, max);
  if (program.empty()) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // Closing the handles only gives up this process's references; the started program keeps
  // running, and nothing here waits for it.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

std::wstring path_join(const std::wstring& a, const std::wstring& b) { return a + path_separator + b; }

bool file_exists(const std::wstring& path) {
  FILE* stream = _wfopen(path.c_str(), L"r");
  if (stream == nullptr) return false;
  std::fclose(stream);
  return true;
}

bool dir_exists(const std::wstring& path) {
  struct _stat status {};
  return _wstat(path.c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

long long file_size(const std::wstring& path) {
  FILE* stream = _wfopen(path.c_str(), L"rb");
  if (stream == nullptr) return 0;
  long long size = 0;
  if (std::fseek(stream, 0, SEEK_END) == 0) size = std::ftell(stream);
  std::fclose(stream);
  return size < 0 ? 0 : size;
}

// Leading digits are enough: "12abc" gives 12, while text with no number, or a base other than 0
// and 2 to 36, gives 0. Values beyond int are clamped, so 3000000000 becomes INT_MAX.
int wstring_to_int(const std::wstring& text, int base) {
  if (base != 0 && (base < 2 || base > 36)) return 0;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(text.c_str(), &end, base);
  if (end == text.c_str()) return 0;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::wstring int_to_wstring(int n) { return std::to_wstring(n); }

void sleep_ms(int milliseconds) {
  // A negative value cast to DWORD would become a very long wait, so it returns at once, as zero
  // does.
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}
