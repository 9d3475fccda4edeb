// Conversions between the host's wide texts and UTF-8 (the platform's code page here).
#pragma once

#include <string>

namespace hostrt {

// UTF-8 of a wide text; a value that is no Unicode scalar value becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// The wide text of UTF-8 bytes; a malformed sequence becomes one U+FFFD per byte.
std::wstring Utf8ToWide(const std::string& text);

}  // namespace hostrt
