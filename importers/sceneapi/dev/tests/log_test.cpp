#include "log.h"

#include "registry_seed.h"
#include "scoped_environment.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMiB = 1024 * 1024;

// The log is a text-mode stream: CR LF on Windows.
#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(kLineEnd, start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  return lines;
}

// A death test runs its statement in a child process: here a forked copy of the test, on Windows
// a new run of the program that makes the fixture afresh and runs the test up to that statement.
// The new run takes the folder of the test that started it from this variable, so that both see
// the one log; it seeds a registry of its own as the test does.
constexpr char kFolderVariable[] = "QEL_LOG_TEST_FOLDER";

// The log is opened once per process and its milliseconds count from the first line, so every
// scenario logs in a child process of its own (a death test that exits normally) and the test
// then reads the file the child left.
class LogFile : public ::testing::Test {
 protected:
  LogFile() {
    // The log goes into this folder. Registration is left to each test, so a test can also start
    // without an installation.
    fs::create_directories(folder_ / "resources");
    std::ofstream(folder_ / "orbenza") << "program\n";
  }

  void register_installation() {
    registry_.write(qeltest::RegistryHive::user,
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n"
                    "\"BinName\"=" +
                        qeltest::RegistryText((folder_ / "orbenza").u8string()) + "\r\n" +
                        "\"ResourceFolder\"=" + qeltest::RegistryText((folder_ / "resources").u8string()) + "\r\n");
  }

  fs::path log_path() const { return folder_ / "resources" / "sceneapi.log"; }

  std::string read_log() const {
    std::ifstream in(log_path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The folder of the test that started this run, else a new one.
  static std::string own_or_inherited(std::optional<qeltest::ScratchFolder>& scratch) {
    const char* inherited = std::getenv(kFolderVariable);
    if (inherited != nullptr && *inherited != '\0') return inherited;
    return scratch.emplace().path();
  }

  // The folder first: members go in reverse order, so the registry and the variable are restored
  // before it is removed. A run that inherited the folder leaves it to the test that made it.
  std::optional<qeltest::ScratchFolder> scratch_;
  const fs::path folder_{fs::u8path(own_or_inherited(scratch_))};
  qeltest::ScopedEnvironment inherited_{kFolderVariable, folder_.u8string()};
  qeltest::RegistrySeed registry_{folder_.u8string()};
};

// Groups: 1 source name, 2 line number, 3 to 5 hours, minutes and seconds, 6 milliseconds, 7
// level, 8 text.
const std::regex kLine(R"(([^:]+):(\d+) - (\d\d):(\d\d):(\d\d)\.(\d\d\d) ([A-Z0-9]+):  (.*))");

TEST_F(LogFile, LargeLogStartsAfreshAndASmallOneIsAppendedTo) {
  register_installation();
  struct Case {
    const char* name;
    std::optional<std::uintmax_t> size;
    bool fresh;
  };
  const Case cases[] = {
      {"no log yet", std::nullopt, true},  {"1 KiB", 1024, false},      {"one byte below 20 MiB", 20 * kMiB - 1, false},
      {"exactly 20 MiB", 20 * kMiB, true}, {"25 MiB", 25 * kMiB, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(log_path());
    if (c.size) {
      std::ofstream(log_path()) << "old line\n";
      fs::resize_file(log_path(), *c.size);
    }
    EXPECT_EXIT(
        {
          QEL_LOG(LL_WARNING) << "new line";
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Not thrown for a missing log: on Windows the run of a later case passes through this too.
    std::error_code no_log;
    const std::uintmax_t size = fs::file_size(log_path(), no_log);
    std::ifstream in(log_path(), std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    if (c.fresh) {
      EXPECT_LT(size, 100u);
      EXPECT_NE(head, "old line");
    } else {
      EXPECT_GT(size, *c.size);
      EXPECT_EQ(head, "old line");
    }
    in.seekg(-static_cast<std::streamoff>(std::min<std::uintmax_t>(size, 60)), std::ios::end);
    const std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(tail.find("WARNING:  new line" + kLineEnd), std::string::npos) << tail;
  }
}

TEST_F(LogFile, LinesCarryTheSourceBaseNameLineTimeAndLevel) {
  register_installation();
  EXPECT_EXIT(
      {
        QEL_LOG(LL_DEBUG4) << "at line " << __LINE__;
        FILELog().begin_line(LL_WARNING, "C:\\work\\src\\orbenzalive_loader.cpp", 42) << "NO shared handle";
        FILELog().begin_line(LL_ERROR, "/home/someone/src/orbenzalive_loader.cpp", 1234) << "slash";
        FILELog().begin_line(LL_INFO, "folder\\mixed/base.cpp", 7) << "mixed";
        FILELog().begin_line(LL_DEBUG, "plain.cpp", 0) << "";
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> lines = lines_of(read_log());
  // Stops before the loop, which uses the line index for the expected table as well.
  ASSERT_EQ(lines.size(), 5u) << read_log();
  struct Expected {
    const char* source;
    const char* line;
    const char* level;
    const char* text;
  };
  // The first entry has no line or text because its statement prints __LINE__; the two numbers are
  // compared with each other instead.
  const Expected expected[] = {
      {"log_test.cpp", nullptr, "DEBUG4", nullptr},
      {"orbenzalive_loader.cpp", "42", "WARNING", "NO shared handle"},
      {"orbenzalive_loader.cpp", "1234", "ERROR", "slash"},
      {"base.cpp", "7", "INFO", "mixed"},
      {"plain.cpp", "0", "DEBUG", ""},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[i], parts, kLine));
    EXPECT_EQ(parts[1], expected[i].source);
    EXPECT_EQ(parts[7], expected[i].level);
    // The pattern accepts any two digits, so the ranges are checked here.
    EXPECT_LT(std::stoi(parts[3]), 24);
    EXPECT_LT(std::stoi(parts[4]), 60);
    EXPECT_LT(std::stoi(parts[5]), 60);
    if (expected[i].text != nullptr) {
      EXPECT_EQ(parts[2], expected[i].line);
      EXPECT_EQ(parts[8], expected[i].text);
    } else {
      EXPECT_EQ(parts[8], "at line " + parts[2].str()) << "the statement's own line";
    }
  }
  std::smatch first;
  ASSERT_TRUE(std::regex_match(lines[0], first, kLine));
  EXPECT_EQ(first[6], "000") << "the first line of a process";
}

TEST_F(LogFile, LevelsAreFilteredBeforeTheFileIsOpened) {
  register_installation();
  // Worked out before the child starts, which then uses it to see whether the file exists.
  const std::string log = log_path().string();
  // The exit code tells which step failed: 1 for a NONE statement, 2 for one below the threshold,
  // 3 for the wrong else branch. A filtered statement must neither evaluate its operands nor
  // create the file.
  EXPECT_EXIT(
      {
        bool evaluated = false;
        const auto touch = [&evaluated] {
          // Leaves a trace if the right side of a filtered statement is evaluated after all.
          evaluated = true;
          return "evaluated";
        };
        QEL_LOG(LL_NONE) << touch();
        if (evaluated || fs::exists(log)) std::exit(1);
        FILELog::level_threshold = LL_WARNING;
        QEL_LOG(LL_INFO) << touch();
        if (evaluated || fs::exists(log)) std::exit(2);
        // A statement that is not carried out must still pair with an else of its own.
        if (!evaluated)
          QEL_LOG(LL_WARNING) << "kept";
        else
          std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> lines = lines_of(read_log());
  ASSERT_EQ(lines.size(), 1u);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(lines[0], parts, kLine));
  EXPECT_EQ(parts[7], "WARNING");
  EXPECT_EQ(parts[8], "kept");
}

TEST_F(LogFile, WithoutAnInstallationNothingIsLoggedOrSaidAndTheNextStatementTriesAgain) {
  // The pattern for standard error is "^$", so the lost statement must not complain either.
  // Registering inside the child shows that a failed lookup is not remembered.
  EXPECT_EXIT(
      {
        QEL_LOG(LL_ERROR) << "lost";
        if (Output2FILE::log_file() != nullptr) std::exit(1);
        register_installation();
        QEL_LOG(LL_ERROR) << "kept";
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
  const std::vector<std::string> lines = lines_of(read_log());
  ASSERT_EQ(lines.size(), 1u);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(lines[0], parts, kLine));
  EXPECT_EQ(parts[8], "kept");
  EXPECT_EQ(parts[6], "000") << "a statement that logged nothing started no clock";
}

TEST_F(LogFile, ALogThatCannotBeOpenedIsReportedAtEveryStatement) {
  register_installation();
  enum class InTheWay { folder, link_into_a_missing_folder, held_without_sharing };
  struct Case {
    const char* name;
    InTheWay in_the_way;
    const char* message;
  };
  // The C runtime's words. A symbolic link needs rights on Windows that a test lacks (and Wine
  // makes none); there a log that another handle holds without sharing cannot be opened instead.
  const Case cases[] = {
#ifdef _WIN32
      {"a folder in the way", InTheWay::folder, "Permission denied"},
      {"a log held without sharing", InTheWay::held_without_sharing, "Permission denied"},
#else
      {"a folder in the way", InTheWay::folder, "Is a directory"},
      {"a link into a missing folder", InTheWay::link_into_a_missing_folder, "No such file or directory"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors ignored: on Windows the run of a later case passes through these steps while the
    // test holds the log.
    std::error_code ignored;
    fs::remove_all(log_path(), ignored);
#ifdef _WIN32
    HANDLE holder = INVALID_HANDLE_VALUE;
#endif
    switch (c.in_the_way) {
      case InTheWay::folder:
        fs::create_directory(log_path(), ignored);
        break;
      case InTheWay::link_into_a_missing_folder:
        fs::create_symlink(folder_ / "missing" / "sceneapi.log", log_path(), ignored);
        break;
      case InTheWay::held_without_sharing:
#ifdef _WIN32
        std::ofstream(log_path()) << "old line\n";
        holder =
            CreateFileW(log_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#endif
        break;
    }
    const std::string report = std::string("could not open log file:\nopening log: ") + c.message + "\n";
    EXPECT_EXIT(
        {
          QEL_LOG(LL_WARNING) << "first";
          QEL_LOG(LL_WARNING) << "second";
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^" + report + report + "$");
#ifdef _WIN32
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
#endif
  }
}

TEST(Log, LevelNames) {
  const char* const names[] = {"ERROR", "WARNING", "INFO", "DEBUG", "DEBUG1", "DEBUG2", "DEBUG3", "DEBUG4", "NONE"};
  // The level is the index into the names, so ERROR is 0 and NONE is 8; -1 and 9 lie just outside.
  for (int level = LL_ERROR; level <= LL_NONE; ++level) EXPECT_STREQ(log_level_name(level), names[level]);
  EXPECT_STREQ(log_level_name(-1), "UNKNOWN");
  EXPECT_STREQ(log_level_name(9), "UNKNOWN");
}

TEST(Log, MillisecondsCountFromTheFirstTick) {
  struct Case {
    const char* name;
    DWORD first;
    DWORD now;
    const char* expected;
  };
  // The milliseconds are the 32-bit difference of the ticks, read as signed, modulo 1000. 2500 -
  // 1000 = 1500 gives 500, 0x100 - 0xFFFFFF00 wraps to 512, and 2147484148 becomes -2147483148,
  // which leaves -148.
  const Case cases[] = {
      {"the first line", 1000, 1000, "12:00:00.000"},
      {"1500 ms later", 1000, 2500, "12:00:00.500"},
      {"across the tick count's wrap", 0xFFFFFF00u, 0x00000100u, "12:00:00.512"},
      {"a difference past 2^31 keeps its sign", 0, 0x80000000u + 500u, "12:00:00.-148"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(log_time_text("12:00:00", c.first, c.now), c.expected);
  }
}

}  // namespace
