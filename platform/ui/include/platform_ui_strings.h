// Resource names and the module's string table.
#pragma once

#include "platform_modules.h"
#include "platform_types.h"
#include "platform_ui_export.h"

// A resource named by number (the only kind a numbered dialog or string has).
#define MAKEINTRESOURCEW(id) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define IS_INTRESOURCE(name) ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)

// Languages of resources: primary language in the low 10 bits, sub-language above.
#define LANG_NEUTRAL 0x00
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_FRENCH 0x0c
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_ENGLISH_UK 0x02
#define SUBLANG_GERMAN 0x01
#define SUBLANG_FRENCH 0x01
#define MAKELANGID(primary, sub) ((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary))
#define PRIMARYLANGID(language) (static_cast<WORD>(language) & 0x3ff)

// Loads string id of the string table of module instance (the handle that LoadLibraryW
// returned and DllMain received; GetModuleHandleW(nullptr) for the program's own table).
// The language is US English when the table has it, else the same primary language, else
// neutral, else the first one the script gives.
// With size > 0: copies at most size - 1 characters and a terminator into buffer and returns
// the number copied. With size 0: stores into *reinterpret_cast<LPCWSTR*>(buffer) a read-only
// pointer to the text itself and returns its length. 0 when the string is missing or empty
// (ERROR_RESOURCE_NAME_NOT_FOUND; ERROR_RESOURCE_TYPE_NOT_FOUND for a module without strings
// or a handle that is no module's) and for a null buffer (ERROR_INVALID_PARAMETER); a buffer
// of size > 0 still receives an empty text then.
WINUSERAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
