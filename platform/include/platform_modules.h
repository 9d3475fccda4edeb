// Loading of shared libraries under the Windows module functions, over dlopen, dlsym and dlclose.
// All functions may be called from any thread.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef INT_PTR (*FARPROC)();

// The reasons for which a module's entry DllMain is called.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// The entry that a module may define: C linkage and default visibility, so that LoadLibraryW finds
// it by name even in a module built with hidden symbols.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                                                                      LPVOID reserved);

// Loads the library at the UTF-8 form of path (a name without a slash is searched for the way
// the system's loader does) with all its symbols resolved at once; loading it again gives the
// same module and counts one more reference. Null, with the last error set, for a null or
// unconvertible path (ERROR_INVALID_PARAMETER) or a library that cannot be loaded
// (ERROR_FILE_NOT_FOUND).
// When the library is loaded for the first time and exports DllMain, DllMain is called with the
// module handle (which is also the instance handle) and DLL_PROCESS_ATTACH; if it returns FALSE
// the library is unloaded again and null returned (ERROR_DLL_INIT_FAILED).
HMODULE LoadLibraryW(LPCWSTR path);

// The handle of a module that is already loaded, without taking a reference: the main program
// for a null name, else the library loaded under that path or name; null (ERROR_MOD_NOT_FOUND)
// for one that is not loaded, ERROR_INVALID_PARAMETER for a name that is no text.
HMODULE GetModuleHandleW(LPCWSTR name);

// The address of the exported symbol, or null (last error ERROR_INVALID_HANDLE for a module that
// is not loaded, ERROR_NOT_FOUND for a missing symbol or a null name).
// Cast the result through void (*)() to the symbol's own type, e.g.
//   reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(module, "entry")))
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Drops one reference of a module from LoadLibraryW; the library is unloaded with the last one,
// after its DllMain (if it exports one) was called with DLL_PROCESS_DETACH.
// FALSE (last error ERROR_INVALID_HANDLE) for a module that is not loaded, so a second free
// of a module loaded once never reaches the system's loader.
BOOL FreeLibrary(HMODULE module);
