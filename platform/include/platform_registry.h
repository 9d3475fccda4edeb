// The Windows registry, read only, over registry export files (platform_registry_file.h): one
// file per hive, named by the environment variables TARSEL_REGISTRY_HKCU and TARSEL_REGISTRY_HKLM
// and otherwise $XDG_CONFIG_HOME/tarsel/registry.reg (~/.config when XDG_CONFIG_HOME is unset,
// empty or relative) and /etc/tarsel/registry.reg. A hive's file is read once and kept until it
// changes (platform_registry_cache.h), so a change is seen at the next open; an open key keeps
// what the file held when it was opened. A file that cannot be read or is larger than
// kRegistryFileLimit holds no keys, and standard error says so with the file.
// Key and value names compare case-insensitively. Texts are wide strings here; buffer sizes are in
// bytes as on Windows, so a buffer declared as N characters (sizeof) holds N - 1 characters and
// the terminator on either platform. All functions may be called from any thread.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

#include <string>

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

#define REG_NONE 0
#define REG_SZ 1
#define REG_DWORD 4

#define KEY_QUERY_VALUE 0x0001
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* PFILETIME;

// Opens sub_key below key (a predefined root or an open key); a null or empty sub_key opens key
// itself again, and one trailing backslash is allowed. On success *result holds a new key that
// RegCloseKey closes; on failure it is null. Errors: ERROR_FILE_NOT_FOUND when the key is absent,
// the hive's file is missing or unreadable, or a path component is empty; ERROR_ACCESS_DENIED when
// more than read access (KEY_READ, optionally with the WOW64 view flags) is asked for;
// ERROR_INVALID_HANDLE for a key that is neither predefined nor open; ERROR_INVALID_PARAMETER
// for a null result. options are ignored.
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM desired, PHKEY result);

// Reads a value of key (null or empty name: the default value). Texts (REG_SZ) are copied with
// their terminator, numbers (REG_DWORD) as four bytes. *size is in: the buffer's size in bytes,
// out: the bytes the value takes. With a null data only the size (and type) is reported. A value
// that does not fit gives ERROR_MORE_DATA with the needed size and leaves data untouched.
// Errors: ERROR_FILE_NOT_FOUND for a missing value (values of other types count as missing),
// ERROR_INVALID_HANDLE for a key that is not open, ERROR_INVALID_PARAMETER for a non-null reserved
// or a data buffer without a size.
LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// Names the index-th direct subkey of key (ordered by name, compared case-insensitively) into
// name; *name_size is in: the buffer's size in characters, out: the characters written without
// the terminator. class_name and last_write are cleared when given (here keys have neither).
// Errors: ERROR_NO_MORE_ITEMS past the last subkey, ERROR_MORE_DATA when the name does not fit,
// ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER for a null name, size or a non-null reserved.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR class_name,
                   LPDWORD class_size, PFILETIME last_write);

// Closes an open key; a predefined root gives ERROR_SUCCESS and stays usable. ERROR_INVALID_HANDLE
// for anything else, including a key closed before.
LONG RegCloseKey(HKEY key);

// The export file that backs a predefined root (see above); empty for any other key or when no
// path can be formed (no HOME for the default of the current user's hive).
std::string registry_hive_file(HKEY root);
