#include "livetest_support.h"

#include "livesocketcalls.h"

#ifdef _WIN32
#include "program_run.h"
#include "wide_text.h"

#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
// POSIX leaves it to the program to declare this variable; no header has to.
extern char** environ;
#endif

namespace livetest {

namespace {

bool port_is_free(int port) {
  const live::NativeSocket socket = live::open_stream_socket(AF_INET);
  if (socket == live::kNoSocket) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool free = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  live::close_socket(socket);
  return free;
}

#ifdef _WIN32

// A named mutex of the session is held by its creator until every handle is closed, also when
// the process dies, so it serves as a lock across processes.
std::intptr_t lock_port(int port) {
  const std::wstring name = L"Local\\qel-livetest-port-" + std::to_wstring(port);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return -1;
  // CreateMutexW also succeeds when the name exists, so only the last error tells the two cases
  // apart, and it must be read before another call changes it. The extra handle has to be closed,
  // or it would keep the name taken after its holder let go.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(mutex);
}

void unlock_port(std::intptr_t lock) { CloseHandle(reinterpret_cast<HANDLE>(lock)); }

#else

void unlock_port(std::intptr_t lock) { ::close(static_cast<int>(lock)); }

// An abstract local socket name is held exclusively by one socket and released when the holder
// closes it or dies, so it serves as a lock across processes without leaving a file behind.
int lock_port(int port) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "qel-livetest-port-" + std::to_string(port);
  // The first byte of sun_path stays zero, which marks the name as abstract.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // Every byte within the length belongs to an abstract name, so the length ends with the last
  // character. For port 20000 that is the family field, the zero byte and 23 characters.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

#endif

// Backslash and quote get a backslash in front, as a quoted value in a .reg file needs: C:\bin
// becomes C:\\bin.
std::string escape_reg(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Eight hex digits, so 20000 becomes dword:00004e20. That is 14 characters and the terminator,
// which fits the buffer for any int.
std::string dword(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value));
  return text;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A folder that cannot be opened gives an empty list, the same as one without files. Sorting makes
// the result independent of the order in which the file system returns entries.
std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = ::readdir(handle)) names.emplace_back(entry->d_name);
  ::closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

PortRange::PortRange(int count) : count_(count) {
  std::mt19937 random(std::random_device{}());
  // Below the usual ephemeral range, so that outgoing connections do not take them meanwhile.
  std::uniform_int_distribution<int> base(20000, 30000 - count);
  for (int attempt = 0; attempt < 500; ++attempt) {
    // With count 4 the highest base is 29996, so the range ends at 29999 at the latest.
    const int first = base(random);
    std::vector<std::intptr_t> locks;
    bool usable = true;
    for (int port = first; port < first + count && usable; ++port) {
      const std::intptr_t lock = lock_port(port);
      // The lock is taken before the port is probed, and it is recorded even if the probe then
      // fails, so that the clean-up below releases it.
      if (lock >= 0) locks.push_back(lock);
      usable = lock >= 0 && port_is_free(port);
    }
    if (usable) {
      first_ = first;
      locks_ = std::move(locks);
      return;
    }
    // Only the locks of this attempt are held here. They must go before the next one, which may
    // draw an overlapping range and would be refused by its own locks.
    for (const std::intptr_t lock : locks) unlock_port(lock);
  }
  throw std::runtime_error("no free range of " + std::to_string(count) + " ports on 127.0.0.1");
}

PortRange::~PortRange() {
  for (const std::intptr_t lock : locks_) unlock_port(lock);
}

// Both hives are written at once, so a test that never calls write() sees no installation instead
// of missing seed data.
TestRegistry::TestRegistry(const qeltest::ScratchFolder& dir, qeltest::RegistryReach reach) : seed_(dir.path(), reach) {
  write({});
  seed_.write(qeltest::RegistryHive::machine, "Windows Registry Editor Version 5.00\r\n\r\n");
}

void TestRegistry::write(const std::vector<Installation>& installations) {
  std::ostringstream out;
  out << "Windows Registry Editor Version 5.00\r\n\r\n";
  // The parent key is written even for an empty list, and each installation adds a subkey named by
  // its major number, such as "Orbenza 11".
  out << "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel]\r\n\r\n";
  for (const Installation& installation : installations) {
    out << "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza " << installation.major << "]\r\n";
    out << "\"BinName\"=\"" << escape_reg(installation.bin_name) << "\"\r\n";
    out << "\"BinFolder\"=\"" << escape_reg(installation.bin_folder) << "\"\r\n";
    out << "\"ResourceFolder\"=\"" << escape_reg(installation.resource_folder) << "\"\r\n";
    // A port that is not set leaves its value out altogether, so tests can cover an installation
    // without one.
    if (installation.first_port) out << "\"LiveLinkPort\"=" << dword(*installation.first_port) << "\r\n";
    if (installation.last_port) out << "\"LiveLinkMaxPort\"=" << dword(*installation.last_port) << "\r\n";
    out << "\r\n";
  }
  seed_.write(qeltest::RegistryHive::user, out.str());
}

// A file that cannot be opened reads as empty text; announced_standins() and received_scenes()
// rely on getting no exception here.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content, bool executable) {
  {
    // The inner block closes the stream before the mode is set.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
  }
#ifndef _WIN32
  ::chmod(path.c_str(), executable ? 0755 : 0644);
#else
  (void)executable;  // Windows runs a program by its name, not by a mode bit
#endif
}

bool file_exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool wait_for_file(const std::string& path, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The file is looked for before the clock, so a time-out of zero still makes one check.
  while (!file_exists(path)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<Announced> announced_standins(const std::string& dir) {
  std::vector<Announced> standins;
  for (const std::string& name : list_dir(dir)) {
    if (!starts_with(name, "instance-")) continue;
    Announced announced;
    int pid = 0;  // pid_t is wider than int on Windows
    // Both numbers must be there; an empty or unrelated file is passed over, not reported with
    // port 0.
    if (std::sscanf(read_file(dir + "/" + name).c_str(), "pid=%d port=%d", &pid, &announced.port) == 2) {
      announced.pid = pid;
      announced.file = dir + "/" + name;
      standins.push_back(announced);
    }
  }
  return standins;
}

std::vector<ReceivedScene> received_scenes(const std::string& dir) {
  std::vector<ReceivedScene> scenes;
  for (const std::string& name : list_dir(dir)) {
    ReceivedScene scene;
    char suffix[16] = {0};
    int pid = 0;
    // A name such as scene-120-3.result gives pid 120, number 3 and the suffix. The width 15
    // leaves room for the terminator in suffix.
    if (std::sscanf(name.c_str(), "scene-%d-%d.%15s", &pid, &scene.number, suffix) != 3) continue;
    scene.pid = pid;
    // The result file alone makes a scene count; one that has only its .nyv file is not listed.
    if (std::string(suffix) != "result") continue;
    const std::string base = dir + "/scene-" + std::to_string(scene.pid) + "-" + std::to_string(scene.number);
    scene.result = read_file(base + ".result");
    if (!scene.result.empty() && scene.result.back() == '\n') scene.result.pop_back();
    scene.bytes = read_file(base + ".nyv");
    scenes.push_back(scene);
  }
  // Names sort as text, which puts number 10 before 2, so the list is ordered again by value.
  std::sort(scenes.begin(), scenes.end(), [](const ReceivedScene& a, const ReceivedScene& b) {
    return a.pid != b.pid ? a.pid < b.pid : a.number < b.number;
  });
  return scenes;
}

namespace {

// Waits at most 10 s for the stand-in pid to announce itself in dir and takes its port from the
// announcement; gives up early once ended() says that it ended without listening.
template <typename Ended>
void await_announcement(const std::string& dir, pid_t pid, int& port, Ended ended) {
  const std::string announcement = dir + "/instance-" + std::to_string(pid);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (file_exists(announcement)) {
      for (const Announced& standin : announced_standins(dir)) {
        if (standin.pid == pid) port = standin.port;
      }
      return;
    }
    if (ended()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

#ifdef _WIN32

void* open_announced(const Announced& standin, unsigned long access) {
  WIN32_FILE_ATTRIBUTE_DATA announcement{};
  if (GetFileAttributesExW(qeltest::WideText(standin.file).c_str(), GetFileExInfoStandard, &announcement) == 0) {
    return nullptr;
  }
  // The query right is added to what the caller asks for because GetProcessTimes needs it.
  const HANDLE process =
      OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(standin.pid));
  if (process == nullptr) return nullptr;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (GetProcessTimes(process, &created, &exited, &kernel, &user) == 0 ||
      CompareFileTime(&created, &announcement.ftLastWriteTime) > 0) {
    CloseHandle(process);
    return nullptr;
  }
  return process;
}

void kill_announced(const std::string& dir) {
  for (const Announced& standin : announced_standins(dir)) {
    // A stand-in that has ended is left alone: its id may belong to someone else by now.
    const HANDLE process = static_cast<HANDLE>(open_announced(standin, PROCESS_TERMINATE | SYNCHRONIZE));
    if (process == nullptr) continue;
    // A time-out of zero only asks whether the process still runs. After a kill the wait goes on
    // until it is really gone, so its files and ports are no longer in use on return.
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, INFINITE);
    }
    CloseHandle(process);
  }
}

std::string standin_program() { return QEL_RENDERER_STANDIN; }

namespace {

// This process's environment block without the ORBENZA_STANDIN_ variables.
std::wstring environment_without_standin_variables() {
  std::wstring block;
  wchar_t* const all = GetEnvironmentStringsW();
  // The block is a row of zero-terminated entries closed by an empty one, hence the step of length
  // plus one and the extra zero appended at the end.
  for (const wchar_t* entry = all; entry != nullptr && *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    if (std::wcsncmp(entry, L"ORBENZA_STANDIN_", 16) == 0) continue;
    block += entry;
    block += L'\0';
  }
  if (all != nullptr) FreeEnvironmentStringsW(all);
  block += L'\0';
  return block;
}

}  // namespace

Standin::Standin(const std::string& dir, const std::vector<std::string>& arguments) : dir_(dir) {
  std::wstring command = qeltest::CommandLineArgument(standin_program()) + L" " +
                         qeltest::CommandLineArgument("--dir") + L" " + qeltest::CommandLineArgument(dir);
  for (const std::string& argument : arguments) command += L" " + qeltest::CommandLineArgument(argument);
  std::wstring environment = environment_without_standin_variables();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. The flag
  // is needed because the environment block is wide text. On failure nothing is thrown: running()
  // stays false.
  if (CreateProcessW(qeltest::WideText(standin_program()).c_str(), &command[0], nullptr, nullptr, FALSE,
                     CREATE_UNICODE_ENVIRONMENT, &environment[0], nullptr, &startup, &started) == 0) {
    return;
  }
  CloseHandle(started.hThread);
  // The handle is kept until destruction; while it is open the exit code stays readable and
  // Windows does not reuse the process id.
  process_ = started.hProcess;
  pid_ = static_cast<pid_t>(started.dwProcessId);
  running_ = true;
  await_announcement(dir, pid_, port_, [this] {
    if (WaitForSingleObject(static_cast<HANDLE>(process_), 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
    status_ = static_cast<int>(code);
    running_ = false;  // it ended without listening (bad arguments, no free port)
    return true;
  });
}

Standin::~Standin() {
  stop();
  if (process_ != nullptr) CloseHandle(static_cast<HANDLE>(process_));
}

int Standin::stop() {
  if (!running_) return status_;
  const HANDLE process = static_cast<HANDLE>(process_);
  // A process that has already ended is not touched, so its own exit code is returned; a killed
  // one shows 9.
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 9);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  status_ = static_cast<int>(code);
  running_ = false;
  return status_;
}

#else

// For each pid waitpid gives 0 for a child that still runs, the pid for one that had ended and is
// reaped by that call, and -1 for a process that is not our child. Only the first case goes on to
// the kill.
void kill_announced(const std::string& dir) {
  for (const Announced& standin : announced_standins(dir)) {
    // Only a process that is still our (possibly adopted) child is touched: a pid of a stand-in
    // that has long gone may belong to someone else by now.
    if (::waitpid(standin.pid, nullptr, WNOHANG) != 0) continue;
    ::kill(standin.pid, SIGKILL);
    ::waitpid(standin.pid, nullptr, 0);
  }
}

std::string standin_program() { return QEL_RENDERER_STANDIN; }

Standin::Standin(const std::string& dir, const std::vector<std::string>& arguments) : dir_(dir) {
  std::vector<std::string> argv_text{standin_program(), "--dir", dir};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into argv_text, so they are taken after the last insertion, which could
  // move the strings.
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!starts_with(*entry, "ORBENZA_STANDIN_")) envp.push_back(*entry);
  }
  envp.push_back(nullptr);
  if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return;
  running_ = true;
  await_announcement(dir, pid_, port_, [this] {
    // This call also reaps the child, so running_ must become false: stop() would otherwise signal
    // and wait for a pid that is no longer ours.
    if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
    running_ = false;  // it ended without listening (bad arguments, no free port)
    return true;
  });
}

Standin::~Standin() { stop(); }

int Standin::stop() {
  // A second call, such as the destructor's after an explicit stop(), ends here with the status
  // already stored.
  if (!running_) return status_;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status_, 0);
  running_ = false;
  return status_;
}

#endif

std::vector<ReceivedScene> Standin::scenes() const {
  std::vector<ReceivedScene> own;
  for (const ReceivedScene& scene : received_scenes(dir_)) {
    if (scene.pid == pid_) own.push_back(scene);
  }
  return own;
}

RegisteredRenderer::RegisteredRenderer(const qeltest::ScratchFolder& dir, const std::string& livelink_library)
    : resources_(dir.make_dir("resources")),
      registry_(dir, qeltest::RegistryReach::process),
      standin_(dir.make_dir("standin"),
               {"--ports", std::to_string(ports_.first()) + "-" + std::to_string(ports_.last())}) {
  Installation installation;
  installation.bin_name = standin_program();
  installation.bin_folder = folder_of(livelink_library);
  installation.resource_folder = resources_;
  installation.first_port = ports_.first();
  installation.last_port = ports_.last();
  registry_.write({installation});
}

}  // namespace livetest
