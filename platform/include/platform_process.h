// Starting programs under the Windows process functions, over posix_spawn.
//
// A started program is detached: it runs in a session of its own (no signal from the host's
// terminal reaches it), the host never waits for it, and it is never left behind as a zombie.
// A small reaper thread per started program waits for that one process id and collects its exit
// status the moment it ends; if the host ends first, the system adopts the program as usual.
// The handles CreateProcessW returns only name the process; closing them (CloseHandle) neither
// stops nor waits for it. All functions may be called from any thread.
#pragma once

#include "platform_errors.h"
#include "platform_types.h"

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts the program at the UTF-8 form of application_name, the path itself (no search, no
// shell, no arguments besides the program's name), with the calling process's environment and
// current folder, the null device as standard input, output and error and no other file
// descriptor inherited (whatever inherit_handles says: the system hands none on, as the standard
// handles of a console program are not handed on without inheritance). creation_flags and the
// start-up record's contents mean nothing here, the security attributes neither.
// On success fills *information (process and main-thread handles for CloseHandle, the process id
// in both id fields) and returns TRUE. Returns FALSE with the last error set for:
// a null application_name, start-up record or information (ERROR_INVALID_PARAMETER); a command
// line, environment block or current folder of its own (ERROR_NOT_SUPPORTED); a program that
// cannot be run (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED or ERROR_GEN_FAILURE).
BOOL CreateProcessW(LPCWSTR application_name, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                    LPVOID environment, LPCWSTR current_directory, LPSTARTUPINFOW startup_info,
                    LPPROCESS_INFORMATION information);

// Closes a handle from CreateProcessW. FALSE (last error ERROR_INVALID_HANDLE) for any other
// value, including a handle closed before.
BOOL CloseHandle(HANDLE handle);
