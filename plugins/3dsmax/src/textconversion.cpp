// Own header
#include "textconversion.h"

// Host SDK
#include <strclass.h>
#include <windows.h>

std::string ToNarrow(const MCHAR* text) {
  std::string narrow;
  if (text == nullptr) return narrow;
  for (std::size_t i = 0; i < kMaxNarrowLength && text[i] != 0; ++i) {
    narrow.push_back(static_cast<char>(static_cast<unsigned char>(text[i] & 0xFF)));
  }
  return narrow;
}

std::string ToNarrowPath(const MCHAR* path) {
  if (path == nullptr) return std::string();
  return std::string(WStr(path).ToCStr().data());
}

bool Utf8ToWide(const std::string& text, std::wstring& wide) {
  // Strict: Windows would otherwise put U+FFFD in place of bytes that are not UTF-8.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, &wide[0], size) <= 0) return false;
  wide.resize(static_cast<std::size_t>(size - 1));
  return true;
}

std::wstring ToWide(const std::string& text) {
  std::wstring wide;
  if (Utf8ToWide(text, wide)) return wide;
  wide.clear();
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string ToUtf8(const std::wstring& text) {
  // Strict: a lone surrogate has no UTF-8 form, and Windows would otherwise write U+FFFD for it.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return ToNarrow(text.c_str());
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), -1, &narrow[0], size, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(size - 1));
  return narrow;
}
