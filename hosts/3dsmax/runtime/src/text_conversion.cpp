// UTF-8 conversions of the host's strings.
#include "text_conversion.h"

#include "platform_utf8.h"

namespace hostrt {
namespace {

// The least code point that needs each number of continuation bytes.
constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};

}  // namespace

// Each wchar_t is taken as one whole code point, so surrogate halves are replaced one by one and
// never joined into a pair.
std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    char32_t code = static_cast<char32_t>(c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    append_utf8(out, code);
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the count of continuation bytes: 0xE2 >> 4 is 0xE, so two
    // follow. A stray continuation byte or a lead from 0xF8 up gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size()) {
        ok = false;
        break;
      }
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      // Six payload bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (ok && (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
    // Stepping one byte, not the whole sequence, keeps a following good character: E2 82 41 gives
    // two U+FFFD, then "A".
    if (!ok) {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(code));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace hostrt
