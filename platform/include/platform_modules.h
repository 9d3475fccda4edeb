// Loading of shared libraries under the Windows module functions, over dlopen, dlsym and dlclose.
// All functions may be called from any thread.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef INT_PTR (*FARPROC)();

// Loads the library at the UTF-8 form of path (a name without a slash is searched for the way
// the system's loader does) with all its symbols resolved at once; loading it again gives the
// same module and counts one more reference. Null, with the last error set, for a null or
// unconvertible path (ERROR_INVALID_PARAMETER) or a library that cannot be loaded
// (ERROR_FILE_NOT_FOUND).
HMODULE LoadLibraryW(LPCWSTR path);

// The address of the exported symbol, or null (last error ERROR_INVALID_HANDLE for a module that
// is not loaded, ERROR_NOT_FOUND for a missing symbol or a null name).
// Cast the result through void (*)() to the symbol's own type, e.g.
//   reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(module, "entry")))
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Drops one reference of a module from LoadLibraryW; the library is unloaded with the last one.
// FALSE (last error ERROR_INVALID_HANDLE) for a module that is not loaded, so a second free
// of a module loaded once never reaches the system's loader.
BOOL FreeLibrary(HMODULE module);
