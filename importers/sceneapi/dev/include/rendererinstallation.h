// Lookup of the installed renderer in the registry, the start of the renderer program, and the
// small path and file functions the library shares.
//
// Registry layout, read only, the same under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE:
//   SOFTWARE\Tarsel\            "OrbenzaActivePath" (text), "OrbenzaVersion" (text)
//   SOFTWARE\Tarsel\Orbenza N   "BinName", "BinFolder", "ResourceFolder" (texts),
//                               "LiveLinkPort", "LiveLinkMaxPort" (numbers, else decimal texts)
// Every question names an inclusive range [min, max] of renderer majors and is answered from the
// installation with the highest major in it. Nothing is cached: each call reads the registry
// again. Nothing here throws or reports a message: whatever is missing, unreadable or longer
// than its buffer just makes the answer empty, negative or false.
#pragma once

#include <windows.h>

#include <string>

// The registry key below which the installations lie, with its trailing backslash.
extern const wchar_t registry_root_key[];

// The separator of file-system paths on this platform.
#ifdef _WIN32
inline constexpr wchar_t path_separator = L'\\';
#else
inline constexpr wchar_t path_separator = L'/';
#endif

class RendererInstallation {
 public:
  // The one process-wide object, made on the first call (safely when several threads make it).
  static RendererInstallation& instance();

  RendererInstallation(const RendererInstallation&) = delete;
  RendererInstallation& operator=(const RendererInstallation&) = delete;

  // 0 with the open key of the best installation in [min, max] and its major, or ERROR_NOT_FOUND
  // (1168) with both outputs untouched (also for an empty range). key must be null or an open
  // key: on success a key still held in it is closed first; the caller closes the new one with
  // RegCloseKey. Candidates per hive: the
  // installation named by "OrbenzaActivePath", else by "OrbenzaVersion", each only when its major
  // lies in the range, else the highest "Orbenza N" in the range. An installation counts only
  // when its "BinName" file and "ResourceFolder" folder exist. The current user's hive wins ties;
  // a major below 1 is never taken.
  LONG open_best_key(HKEY& key, int& major, int min, int max) const;

  // "BinName" of the best installation (the renderer's executable), or "" (also when it is longer
  // than 259 characters).
  std::wstring bin_name(int min, int max) const;
  // "BinFolder" of the best installation (the renderer's program folder), or "" (also when it is
  // longer than 259 characters). major is set when an installation was found, else untouched.
  std::wstring bin_folder(int& major, int min, int max) const;
  // "ResourceFolder" of the best installation, or "" (also when it is longer than 259 characters).
  std::wstring resource_folder(int min, int max) const;

  // The live-link port range of the best installation: 0 both ports read; -1 only the first
  // (last untouched); -2 an installation without a first port; -3 no installation (both
  // untouched). Ports are REG_DWORD numbers, or decimal texts of at most 255 characters when the
  // first port is no number.
  int live_link_ports(int& first, int& last, int min, int max) const;

  // Starts the best installation's "BinName" program, detached, without arguments, and returns
  // at once; true when the process was created. False when there is no installation or the
  // program cannot be started.
  bool launch(int min, int max) const;

  // The major in an installation path: the number after the last letter of the path that is one
  // of the letters of "Orbenza", up to the path's last separator ("/", or "\" when the path holds
  // no "/"); -1 when there is no such letter or separator, or the separator follows the letter
  // at once. So "/opt/Orbenza 11/" gives 11.
  static int major_from_path(const std::wstring& path);

 private:
  RendererInstallation() = default;

  LONG open_key(HKEY root, const std::wstring& subkey, HKEY& key) const;
  LONG validate_key(const std::wstring& subkey, HKEY root, HKEY& key) const;
  LONG key_from_active_path(HKEY root, HKEY& key, int& major) const;
  LONG key_from_version_value(HKEY root, HKEY& key, int& major) const;
  LONG key_by_enumeration(HKEY root, int min, int max, HKEY& key, int& major) const;
  LONG open_key_in_root(HKEY root, int min, int max, HKEY& key, int& major) const;
  std::wstring read_best_text(const wchar_t* value_name, int* major, int min, int max) const;
};

// a, the platform's path separator, b; a separator already at the end of a is kept, so it
// appears twice.
std::wstring path_join(const std::wstring& a, const std::wstring& b);
// True when the path names a file that can be opened for reading (a folder never does).
bool file_exists(const std::wstring& path);
// True when the path's status can be read and says it is a folder.
bool dir_exists(const std::wstring& path);
// The file's size in bytes, or 0 when it cannot be opened for reading.
long long file_size(const std::wstring& path);
// The number at the start of text in base (0 or 2 to 36): leading white space, an optional sign,
// digits up to the first character that is none. 0 when there are no digits or the base is
// invalid; a number beyond the int range gives the nearest end of the range.
int wstring_to_int(const std::wstring& text, int base);
// n in decimal.
std::wstring int_to_wstring(int n);
// Blocks the calling thread for that many milliseconds; 0 or less returns at once.
void sleep_ms(int milliseconds);
