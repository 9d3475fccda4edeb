/*
 * Checks the CreateProcessW and CloseHandle of windows.h on POSIX by starting a small mark program
 * that reports into a scratch folder. The fixture names that folder in QEL_MARK_DIR; the program
 * shows itself with a started file, waits for a release file and then leaves a done file. Tests
 * inspect it between its start and its release, which the fixture's destructor also writes. The
 * last test covers starts that must fail and looks for leftover processes.
 */
#include "mark_watch.h"
#include "scoped_environment.h"
#include "scratch_folder.h"
#include "windows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class Process : public ::testing::Test {
 protected:
  // Whatever happened, let a started mark program end; the members then restore the variable
  // and remove the folder.
  ~Process() override {
    // The destructor body runs before the members are destroyed, so the folder and QEL_MARK_DIR
    // are still in place here. If the test has already released the program, this just writes the
    // same file again.
    std::ofstream(folder_ / "release") << "go\n";
    // Without a started file there is nothing to wait for; otherwise the bounded wait keeps the
    // folder from being removed while the program may still write done.
    if (std::filesystem::exists(folder_ / "started")) marks::wait_for_file(folder_ / "done", 2000);
  }

  // Passes the program as the application name, so command_line stays null unless a case wants
  // one. After a successful start, closing both handles in information falls to the caller.
  static BOOL start(const std::wstring& program, PROCESS_INFORMATION& information, LPWSTR command_line = nullptr,
                    BOOL inherit = FALSE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(program.c_str(), command_line, nullptr, nullptr, inherit, 0, nullptr, nullptr, &startup,
                          &information);
  }

  // The folder first: members go in reverse order, so it is removed last.
  qeltest::ScratchFolder scratch_;
  const std::filesystem::path folder_{scratch_.path()};
  qeltest::ScopedEnvironment mark_dir_{"QEL_MARK_DIR", folder_.string()};
};

TEST_F(Process, StartedProgramRunsDetachedAndIsCollectedWhenItEnds) {
  // A descriptor the host holds open (not close-on-exec) must not reach the program, even when
  // handles are to be inherited.
  int host_pipe[2];
  // pipe sets no close-on-exec flag, so both ends would survive an exec unless the start closes
  // them.
  ASSERT_EQ(::pipe(host_pipe), 0);
  PROCESS_INFORMATION information{};
  // The program waits for its release, so CreateProcessW returning proves that it did not wait.
  ASSERT_TRUE(start(wide(QEL_MARK_PROGRAM), information, nullptr, TRUE));
  EXPECT_TRUE(CloseHandle(information.hProcess));
  EXPECT_TRUE(CloseHandle(information.hThread));
  // information still holds the old handle value, so this call really names a closed handle.
  EXPECT_FALSE(CloseHandle(information.hProcess)) << "a second close";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  const std::optional<marks::Started> started = marks::read_started(folder_);
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(static_cast<DWORD>(started->pid), information.dwProcessId);
  EXPECT_EQ(started->session, started->pid) << "a session of its own";
  EXPECT_EQ(started->descriptors, 0) << "no descriptor beyond standard input, output and error";
  const char state = marks::process_state(started->pid);
  EXPECT_TRUE(state != 0 && state != 'Z') << "still running while it waits, state " << state;

  std::ofstream(folder_ / "release") << "go\n";
  ASSERT_TRUE(marks::wait_for_file(folder_ / "done"));
  // An ended child stays a zombie until its parent waits for it. The test never does and has
  // already closed its handles, so the collecting must happen behind CreateProcessW.
  EXPECT_TRUE(marks::wait_until_gone(started->pid)) << "the ended program is collected, no zombie";
  ::close(host_pipe[0]);
  ::close(host_pipe[1]);
}

TEST_F(Process, StartedProgramHoldsNoneOfTheHostsStandardHandles) {
  // The host's output and error go into a pipe while the program starts, as in `host | cat`.
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const int saved_out = ::dup(1);
  const int saved_err = ::dup(2);
  // Flushed first, as text still buffered from the test run would otherwise go into the pipe, and
  // the later read would find a byte instead of the end.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(output[1], 1);
  ::dup2(output[1], 2);
  PROCESS_INFORMATION information{};
  const BOOL started_ok = start(wide(QEL_MARK_PROGRAM), information, nullptr, TRUE);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  ::close(output[1]);
  // Checked only now that descriptors 1 and 2 are back, so that a failure message reaches the real
  // output.
  ASSERT_TRUE(started_ok);
  CloseHandle(information.hProcess);
  CloseHandle(information.hThread);
  const std::optional<marks::Started> started = marks::read_started(folder_);
  ASSERT_TRUE(started.has_value());
  // The program still runs; with no writer left the pipe is at its end instead of waiting for it.
  ASSERT_EQ(::fcntl(output[0], F_SETFL, O_NONBLOCK), 0);
  char byte;
  // read gives 0 only when no write end is open; with a writer left, the non-blocking read would
  // give -1.
  EXPECT_EQ(::read(output[0], &byte, 1), 0) << "the pipe stays open while the program runs";
  ::close(output[0]);
  for (int fd = 0; fd <= 2; ++fd) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/" + std::to_string(started->pid) + "/fd/" + std::to_string(fd), error);
    EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << fd;
  }
}

TEST_F(Process, ProgramsThatCannotStartAndUnsupportedArgumentsFail) {
  const std::filesystem::path plain = folder_ / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  ::chmod(plain.c_str(), 0644);
  wchar_t command_line[] = L"program argument";
  struct Case {
    const char* name;
    std::wstring program;
    LPWSTR command_line;
    DWORD error;
  };
  const Case cases[] = {
      {"missing program", wide((folder_ / "absent").string()), nullptr, ERROR_FILE_NOT_FOUND},
      {"file without execute permission", wide(plain.string()), nullptr, ERROR_ACCESS_DENIED},
      {"folder", wide(folder_.string()), nullptr, ERROR_ACCESS_DENIED},
      {"empty path", L"", nullptr, ERROR_FILE_NOT_FOUND},
      {"command line", wide(QEL_MARK_PROGRAM), command_line, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PROCESS_INFORMATION information{};
    // Cleared so that an error left by the case before cannot pass for this one.
    SetLastError(0);
    EXPECT_FALSE(start(c.program, information, c.command_line));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(information.hProcess, nullptr);
  }
  STARTUPINFOW startup{};
  PROCESS_INFORMATION information{};
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(CreateProcessW(wide(QEL_MARK_PROGRAM).c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &information));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "started")) << "nothing was started";
  // A failed child may be collected some time after the call returns, so this polls every 10 ms
  // for at most 2000 rounds, about 20 seconds.
  for (int waited = 0; waited < 20000 && marks::zombie_children() != 0; waited += 10) ::usleep(10000);
  EXPECT_EQ(marks::zombie_children(), 0) << "failed starts leave no zombie";
}

}  // namespace
