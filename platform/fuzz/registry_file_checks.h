// Properties that every parsed registry file has, whatever bytes it was read from; shared by the
// fuzz target and the randomized test of the reader.
#pragma once

#include "platform_registry_file.h"
#include "platform_utf8.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelplatform {

// Every key reachable from the hive's root, by folded path (an explicit stack: paths may be deep).
inline std::map<std::wstring, const RegistryKey*> reachable_keys(const RegistryFile& file, std::string& problem) {
  std::map<std::wstring, const RegistryKey*> keys;
  std::vector<std::wstring> pending{std::wstring()};
  while (!pending.empty() && problem.empty()) {
    const std::wstring path = std::move(pending.back());
    pending.pop_back();
    const RegistryKey* key = file.find_key(path);
    if (key == nullptr) {
      problem = "a listed subkey cannot be found";
      break;
    }
    keys.emplace(fold_registry_name(path), key);
    std::wstring previous;
    for (const std::wstring& name : file.subkey_names(path)) {
      if (name.empty() || name.find(L'\\') != std::wstring::npos)
        problem = "a subkey name is empty or holds a backslash";
      const std::wstring folded = fold_registry_name(name);
      if (!previous.empty() && !(previous < folded)) problem = "subkeys are not in order or repeat";
      previous = folded;
      pending.push_back(path.empty() ? name : path + L'\\' + name);
    }
  }
  return keys;
}

inline void append_quoted(std::string& out, const std::wstring& text) {
  out += '"';
  for (const wchar_t c : text) {
    if (c == L'\\' || c == L'"') out += '\\';
    append_utf8(out, static_cast<char32_t>(c));
  }
  out += '"';
}

// The keys and values of file as an export file in UTF-8.
inline std::string write_registry_file(const RegistryFile& file, std::wstring_view hive) {
  std::string out = "Windows Registry Editor Version 5.00\n";
  std::vector<std::pair<std::wstring, std::wstring>> pending{{std::wstring(), std::wstring(hive)}};
  while (!pending.empty()) {
    const auto [path, section] = std::move(pending.back());
    pending.pop_back();
    const RegistryKey* key = file.find_key(path);
    if (key == nullptr) continue;
    out += '[';
    for (const wchar_t c : section) append_utf8(out, static_cast<char32_t>(c));
    out += "]\n";
    for (const auto& [name, value] : key->values) {
      if (name.empty()) {
        out += '@';
      } else {
        append_quoted(out, name);
      }
      out += '=';
      if (value.kind == RegistryValue::Kind::text) {
        append_quoted(out, value.text);
      } else {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value.number >> shift) & 0xF];
      }
      out += '\n';
    }
    for (const std::wstring& name : file.subkey_names(path)) {
      pending.emplace_back(path.empty() ? name : path + L'\\' + name, section + L'\\' + name);
    }
  }
  return out;
}

inline bool same_values(const RegistryKey& a, const RegistryKey& b) {
  if (a.name != b.name || a.values.size() != b.values.size()) return false;
  for (const auto& [name, value] : a.values) {
    const auto it = b.values.find(name);
    if (it == b.values.end() || it->second.kind != value.kind) return false;
    if (value.kind == RegistryValue::Kind::text ? it->second.text != value.text : it->second.number != value.number) {
      return false;
    }
  }
  return true;
}

// "" when file holds together: subkeys are found and ordered, texts hold only valid characters,
// value names are stored folded, and writing the file out and reading it back gives the same
// keys and values. Otherwise what is wrong.
inline std::string check_registry_file(const RegistryFile& file, std::wstring_view hive) {
  std::string problem;
  const auto keys = reachable_keys(file, problem);
  if (!problem.empty()) return problem;
  for (const auto& [path, key] : keys) {
    for (const auto& [name, value] : key->values) {
      if (name != fold_registry_name(name)) return "a value name is not stored folded";
      for (const wchar_t c : value.text) {
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return "a text holds an invalid character";
      }
    }
  }
  const RegistryFile again = RegistryFile::parse(write_registry_file(file, hive), hive);
  const auto keys_again = reachable_keys(again, problem);
  if (!problem.empty()) return "after writing: " + problem;
  if (keys.size() != keys_again.size()) return "writing and reading back changes the keys";
  for (const auto& [path, key] : keys) {
    const auto it = keys_again.find(path);
    if (it == keys_again.end() || !same_values(*key, *it->second)) {
      return "writing and reading back changes a key's name or values";
    }
  }
  return std::string();
}

}  // namespace qelplatform
