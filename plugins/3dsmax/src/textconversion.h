// The plug-in's text conversions: host names and paths to the scene library's narrow texts, and
// UTF-8 texts to and from the wide texts of the host and the wide file functions.
#pragma once

// Host SDK
#include <strbasic.h>

// Standard library
#include <cstddef>
#include <string>

// Longest name that ToNarrow keeps, in characters.
constexpr std::size_t kMaxNarrowLength = 1024;

// The low byte of each wide character, for at most the first kMaxNarrowLength characters; no code
// page is involved (U+00E9 becomes 0xE9, U+0141 becomes 0x41). A null text gives an empty string.
std::string ToNarrow(const MCHAR* text);

// A path in the platform's narrow path form, the conversion the chosen file name takes
// (WStr::ToCStr: UTF-8 here, the process code page on Windows), so that the narrow path names the
// same file as the wide one; no length cut. A null text gives an empty string. Names of nodes,
// layers and materials keep ToNarrow.
std::string ToNarrowPath(const MCHAR* path);

// The wide text of UTF-8 bytes, as the platform's UTF-8 conversion gives it; false (and wide
// unspecified) when the platform cannot convert them.
bool Utf8ToWide(const std::string& text, std::wstring& wide);

// A UTF-8 text as a wide text; bytes that are not UTF-8 keep their low-byte reading.
std::wstring ToWide(const std::string& text);

// The UTF-8 of a wide text; ToNarrow of it where the platform cannot convert it.
std::string ToUtf8(const std::wstring& text);
