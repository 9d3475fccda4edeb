// Conversions between the host's wide texts and UTF-8 (the platform's code page here). A wide text
// is UTF-32 where wchar_t has 32 bits and UTF-16 (with surrogate pairs) on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace hostrt {

// UTF-8 of a wide text; a value that is no Unicode scalar value (a lone surrogate) becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// The wide text of UTF-8 bytes; a malformed sequence becomes one U+FFFD per byte.
std::wstring Utf8ToWide(const std::string& text);

// The code point that starts at text[at], and at moved past it: a surrogate pair is one code
// point where wchar_t is UTF-16; a lone surrogate or a value past U+10FFFF gives U+FFFD.
char32_t NextCodePoint(const std::wstring& text, std::size_t& at);
// As NextCodePoint, but false (and code unspecified) where NextCodePoint gives U+FFFD for a value
// that is no Unicode scalar value.
bool NextScalarValue(const std::wstring& text, std::size_t& at, char32_t& code);
// Appends the UTF-8 bytes of a code point (one to four; no check that it is a scalar value).
void AppendUtf8(std::string& out, char32_t code);
// Appends a Unicode scalar value as wide characters (two where wchar_t is UTF-16 and the value
// lies outside the BMP).
void AppendWide(std::wstring& out, char32_t code);

}  // namespace hostrt
