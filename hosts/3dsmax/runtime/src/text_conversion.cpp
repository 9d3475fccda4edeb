// UTF-8 conversions of the host's strings.
#include "hostrt/text_conversion.h"

namespace hostrt {
namespace {

// The least code point that needs each number of continuation bytes.
constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};

// Chosen by the size of wchar_t: with 2 bytes, code points above U+FFFF are read and written as
// surrogate pairs; otherwise one wchar_t holds a whole code point.
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

}  // namespace

// Needs at below the text's size. It moves at on by at least one even when it returns false, so
// loops over the text always end.
bool NextScalarValue(const std::wstring& text, std::size_t& at, char32_t& code) {
  code = static_cast<char32_t>(text[at++]);
  if (kWideIsUtf16) {
    code &= 0xFFFF;
    if (code >= 0xD800 && code <= 0xDBFF && at < text.size()) {
      const char32_t low = static_cast<char32_t>(text[at]) & 0xFFFF;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The second unit is consumed only when it completes a pair; otherwise the next call reads
        // it by itself.
        ++at;
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        return true;
      }
    }
  }
  // A surrogate that reaches this point has no partner and is refused.
  return code <= 0x10FFFF && !IsSurrogate(code);
}

char32_t NextCodePoint(const std::wstring& text, std::size_t& at) {
  char32_t code = 0;
  return NextScalarValue(text, at, code) ? code : 0xFFFD;
}

// Expects a valid scalar value and does not check; WideToUtf8 ensures this through NextCodePoint.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendWide(std::wstring& out, char32_t code) {
  if (kWideIsUtf16 && code >= 0x10000) {
    // Leaves 20 bits, 10 for each half: 0x1F600 becomes 0xF600, giving D83D and DE00.
    code -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    return;
  }
  out.push_back(static_cast<wchar_t>(code));
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) AppendUtf8(out, NextCodePoint(text, at));
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Counts the continuation bytes by the lead's high bits; a stray continuation byte or a lead
    // from F8 up gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    // With -1, ok stays false, so neither the loop nor the kLeast lookup uses that count.
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size()) {
        ok = false;
        break;
      }
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (ok && (code < kLeast[extra] || code > 0x10FFFF || IsSurrogate(code))) ok = false;
    if (!ok) {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      // Steps over one byte only, so the next is tried as a lead: E2 82 41 gives two U+FFFD and
      // then "A".
      ++i;
      continue;
    }
    AppendWide(out, code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace hostrt
