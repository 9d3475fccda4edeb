// Reader of registry export files, the store behind the layer's read-only registry.
//
// Format: an optional byte-order mark (UTF-16 little or big endian, or UTF-8; no mark means
// UTF-8), then the line "Windows Registry Editor Version 5.00", then sections and values; lines
// end in LF or CR LF.
//   [HKEY_CURRENT_USER\SOFTWARE\Tarsel]    a key; its parent keys exist as well
//   [-HKEY_CURRENT_USER\SOFTWARE\Old]      removes that key and everything below it read so far
//   "name"="text"   text value; in names and texts \\ stands for \ and \" for "
//   "name"=dword:0000abcd                  32-bit number, one to eight hex digits
//   @="text"                               the key's default value (name "")
//   "name"=-                               removes the value read so far
//   ; comment
// Blanks before a line, around "=" and after a value are allowed. Names compare case-insensitively
// (ASCII and Latin-1 letters). A section repeated later adds to the same key; a value repeated
// later replaces the earlier one.
//
// Bad input never throws (short of memory) and is never guessed at:
// - without the header line as the first line the file holds no keys;
// - a line that cannot be read (unterminated quote, an escape other than \\ and \", a dword
//   that is empty, not hex or longer than eight digits, text after the value, a NUL character,
//   bytes that are not valid in the file's encoding) is skipped, so its value counts as missing;
// - values of other types (hex:, hex(2): ... and their continuation lines) are skipped as well;
// - a section line that cannot be read, or that names another hive, ends the current section:
//   the values under it are skipped until the next readable section line.
#pragma once

#include "platform_types.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qelplatform {

// The largest export file read, in bytes.
constexpr std::size_t kRegistryFileLimit = 64u << 20;

struct RegistryValue {
  enum class Kind { text, number };
  Kind kind = Kind::text;
  std::wstring text;  // a text value, without terminator
  DWORD number = 0;   // a number value
};

struct RegistryKey {
  std::wstring name;                             // last path component as first written
  std::map<std::wstring, RegistryValue> values;  // by folded name; "" is the default value
};

class RegistryFile {
 public:
  // The hive's root key only.
  RegistryFile();

  // Reads the bytes of an export file of the hive named hive_name ("HKEY_CURRENT_USER");
  // sections of other hives are skipped.
  static RegistryFile parse(std::string_view bytes, std::wstring_view hive_name);
  // Reads the file at the UTF-8 path; a file that is missing, cannot be read or holds more than
  // kRegistryFileLimit bytes holds no keys. error (when given) is cleared, or names the file and
  // what failed; a missing file is no error. Reading stops after the limit, so that a file
  // without end (a device, a pipe) neither hangs the caller nor fills its memory.
  static RegistryFile load(const std::string& path, std::wstring_view hive_name, std::string* error = nullptr);

  // The key at path (components below the hive separated by one backslash, "" for the hive's
  // root), compared case-insensitively; null when it is absent or the path has an empty
  // component.
  const RegistryKey* find_key(std::wstring_view path) const;
  // Names of the direct subkeys of the key at path, ordered by folded name; empty when the key
  // is absent.
  std::vector<std::wstring> subkey_names(std::wstring_view path) const;

 private:
  void add_key(const std::vector<std::wstring_view>& components);
  void remove_key(const std::wstring& folded_path);

  std::map<std::wstring, RegistryKey> keys_;  // by folded path
};

// The name with ASCII and Latin-1 letters in upper case: the form in which names compare.
std::wstring fold_registry_name(std::wstring_view name);

}  // namespace qelplatform
