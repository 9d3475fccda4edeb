#include "platform_process.h"

#include "platform_files.h"
#include "platform_utf8.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace {

struct HandleRecord {
  pid_t pid;
};

std::mutex handles_mutex;
std::map<HANDLE, std::unique_ptr<HandleRecord>> handles;

HANDLE new_handle(pid_t pid) {
  auto record = std::make_unique<HandleRecord>(HandleRecord{pid});
  // The record's own address serves as the handle, so it is unique while the record lives; it is
  // read before the move empties the pointer.
  const HANDLE handle = record.get();
  const std::lock_guard<std::mutex> lock(handles_mutex);
  handles.emplace(handle, std::move(record));
  return handle;
}

DWORD error_from_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Starts program in a session of its own with default signal handling, an empty signal mask and
// the null device as standard input, output and error (no handle of the host is inherited, so a
// pipe on the host's output ends with the host); returns 0 and the process id, or an errno value.
int spawn(std::string program, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return ENOMEM;
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  int result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (result == 0) result = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (result == 0) result = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (result == 0) result = posix_spawnattr_setsigmask(&attributes, &none);
  if (result == 0) result = posix_spawnattr_setsigdefault(&attributes, &all);
  if (result == 0) {
    result = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  if (result == 0) {
    char* arguments[] = {program.data(), nullptr};
    result = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

// Spawns on the reaper thread itself, so that a thread that cannot be made never leaves a child
// nobody collects. The thread then waits for exactly that process and ends with it.
int spawn_detached(const std::string& program, pid_t& pid) {
  std::promise<std::pair<int, pid_t>> started;
  std::future<std::pair<int, pid_t>> outcome = started.get_future();
  try {
    std::thread reaper([program, started = std::move(started)]() mutable {
      pid_t child = 0;
      const int result = spawn(program, child);
      // Sent before the wait, so the caller resumes once the spawn is decided, not when the child
      // exits.
      started.set_value({result, child});
      if (result != 0) return;
      int status = 0;
      // A signal can interrupt waitpid, so EINTR alone repeats the wait.
      while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
      }
    });
    reaper.detach();
  } catch (const std::system_error&) {
    return EAGAIN;
  }
  const std::pair<int, pid_t> result = outcome.get();
  pid = result.second;
  return result.first;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR application_name, LPWSTR command_line, LPSECURITY_ATTRIBUTES /*process_attributes*/,
                    LPSECURITY_ATTRIBUTES /*thread_attributes*/, BOOL /*inherit_handles*/, DWORD /*creation_flags*/,
                    LPVOID environment, LPCWSTR current_directory, LPSTARTUPINFOW startup_info,
                    LPPROCESS_INFORMATION information) {
  if (application_name == nullptr || startup_info == nullptr || information == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (command_line != nullptr || environment != nullptr || current_directory != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::string program;
  if (!wide_to_utf8(application_name, program) || program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  pid_t pid = 0;
  const int error = spawn_detached(program, pid);
  if (error != 0) {
    SetLastError(error_from_errno(error));
    return FALSE;
  }
  information->hProcess = new_handle(pid);
  information->hThread = new_handle(pid);
  information->dwProcessId = static_cast<DWORD>(pid);
  information->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  const std::lock_guard<std::mutex> lock(handles_mutex);
  if (handles.erase(handle) == 1) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
