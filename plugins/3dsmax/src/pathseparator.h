// The directory separator of the platform the plug-in runs on: where a path is joined or tested
// for its separator, this one is used (a backslash on Windows, a slash elsewhere, where a
// backslash is an ordinary file-name character).
#pragma once

#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
#else
constexpr wchar_t kPathSeparator = L'/';
#endif
