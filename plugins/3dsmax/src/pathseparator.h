// The directory separator of the platform the plug-in runs on: where a path is joined or tested
// for its separator, this one is used (a backslash on Windows, a slash elsewhere, where a
// backslash is an ordinary file-name character).
#pragma once

#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
// Every character that ends a folder's name in a path: Windows takes the slash as well.
constexpr const wchar_t* kPathSeparators = L"\\/";
#else
constexpr wchar_t kPathSeparator = L'/';
constexpr const wchar_t* kPathSeparators = L"/";
#endif
