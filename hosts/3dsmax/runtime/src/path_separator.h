// The folder separator of the platform (a backslash on Windows, a slash elsewhere, where a
// backslash is an ordinary file-name character).
#pragma once

namespace hostrt {

#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
// Windows takes a slash as a separator as well.
constexpr const wchar_t* kPathSeparators = L"\\/";
#else
constexpr wchar_t kPathSeparator = L'/';
constexpr const wchar_t* kPathSeparators = L"/";
#endif

}  // namespace hostrt
