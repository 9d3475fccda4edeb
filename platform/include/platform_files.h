// C runtime file calls of the Windows platform over their POSIX counterparts.
// Paths are UTF-8 (wide paths are converted to UTF-8); binary and text mode are the same here.
#pragma once

#include <cstdio>

#include "platform_types.h"

#define _O_BINARY 0x8000
#define _O_TEXT 0x4000
#define CP_UTF8 65001

int _dup(int fd);
int _dup2(int fd_from, int fd_to);
int _close(int fd);
FILE* _fdopen(int fd, const char* mode);
int _fileno(FILE* stream);
// Returns the previous mode (_O_BINARY here) or -1 with errno set for a bad descriptor.
int _setmode(int fd, int mode);
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

// Code page conversion; only CP_UTF8 is supported. A length of -1 means NUL-terminated (the
// terminator is converted and counted). With an output size of 0 the needed size is returned.
// Returns 0 on failure (bad code page, invalid input or too small output).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, wchar_t* out,
                        int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* text, int length, char* out,
                        int out_size, const char* default_char, BOOL* used_default);
