// UTF-8 helpers that the platform layer's wide-character calls share (not Win32 calls).
#pragma once

#include <string>

// Appends one code point as UTF-8; the caller passes a valid scalar value.
void append_utf8(std::string& out, char32_t code_point);

// The UTF-8 form of a NUL-terminated wide text; false for a null text or one that holds a
// surrogate or a value past U+10FFFF.
bool wide_to_utf8(const wchar_t* text, std::string& out);
