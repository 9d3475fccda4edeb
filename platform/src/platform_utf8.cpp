/*
 * Encodes code points as UTF-8 and converts NUL-terminated wide text, taking each wchar_t as one
 * whole code point.
 */
#include "platform_utf8.h"

#include <utility>

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E4 gives C3 A4: the upper bits (3) go into the lead byte, the low six (24 hex) into the
    // continuation byte.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool wide_to_utf8(const wchar_t* text, std::string& out) {
  if (text == nullptr) return false;
  // Built aside, so out keeps its old content when a later character is rejected.
  std::string encoded;
  for (const wchar_t* c = text; *c != L'\0'; ++c) {
    const auto cp = static_cast<char32_t>(*c);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    append_utf8(encoded, cp);
  }
  out = std::move(encoded);
  return true;
}
