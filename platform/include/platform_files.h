// C runtime file calls of the Windows platform over their POSIX counterparts.
// Paths are UTF-8 (wide paths are converted to UTF-8); binary and text mode are the same here.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

#include <cstdio>

#define _O_BINARY 0x8000
#define _O_TEXT 0x4000
#define CP_UTF8 65001
// Conversion flags; invalid input is always refused here, with or without them.
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000

int _dup(int fd);
int _dup2(int fd_from, int fd_to);
int _close(int fd);
FILE* _fdopen(int fd, const char* mode);
int _fileno(FILE* stream);
// Returns the previous mode (_O_BINARY here) or -1 with errno set for a bad descriptor.
int _setmode(int fd, int mode);
// Opens a file as fopen does; the 't' flag is dropped. As on Windows a folder is never opened as
// a file: null with errno EISDIR. Null with errno EINVAL for a null or unconvertible argument.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

// Removes a file as remove does: 0, or -1 with errno set (ENOENT when there is none, EINVAL for a
// null or unconvertible path).
int _wremove(const wchar_t* path);

// Flags of MoveFileExW; the other flags are not supported.
#define MOVEFILE_REPLACE_EXISTING 0x00000001

// Renames the file existing to new_name in one step (rename). A file already at new_name is
// replaced only with MOVEFILE_REPLACE_EXISTING; without it the call fails with
// ERROR_ALREADY_EXISTS and both files stay. FALSE with the last error set (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_SAME_DEVICE, ERROR_INVALID_PARAMETER for a
// null or unconvertible path) and errno set as rename sets it.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags);

// 0 when the path exists (mode 0) and may be written (2), read (4) or both (6); -1 with errno set
// otherwise, EINVAL for a null path or any other mode.
int _access(const char* path, int mode);

// The status fields the system reads.
struct _stat {
  unsigned short st_mode;  // _S_IFDIR, _S_IFREG or 0 for other kinds, with the permission bits
  long long st_size;       // bytes
};
// 0 and the status of the file or folder at path; -1 with errno set when it cannot be read
// (EINVAL for a null or unconvertible argument).
int _wstat(const wchar_t* path, struct _stat* buffer);

// Creates one folder (no parent level) with the default permissions. FALSE with the last error
// ERROR_ALREADY_EXISTS when the path exists, ERROR_PATH_NOT_FOUND when its parent does not,
// ERROR_ACCESS_DENIED when it may not be made, ERROR_INVALID_PARAMETER for a null path.
// The security attributes are ignored.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);

// Code page conversion; only CP_UTF8 is supported. A length of -1 means NUL-terminated (the
// terminator is converted and counted). With an output size of 0 the needed size is returned.
// Returns 0 on failure (bad code page, invalid input or too small output).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, wchar_t* out, int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* text, int length, char* out, int out_size,
                        const char* default_char, BOOL* used_default);
