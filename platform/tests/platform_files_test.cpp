/*
 * Checks the Windows file calls against real files: access, status, opening, creating folders,
 * moving and removing. Each test gets its own scratch folder with one five-byte file in it, and
 * most checks look at the error code as well as the result.
 */
#include "windows.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Widens char by char, which is correct for ASCII only, so the paths used here must stay ASCII.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class Files : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // test body starts.
  Files() { std::ofstream(file_) << "12345"; }

  // Must stay the first member: folder_ and file_ are initialized from it in declaration order.
  qeltest::ScratchFolder scratch_;
  const std::filesystem::path folder_{scratch_.path()};
  const std::string file_ = scratch_.file("file.txt");
};

TEST_F(Files, AccessTestsExistenceAndPermissions) {
  ::chmod(file_.c_str(), 0444);
  struct Case {
    const char* name;
    const char* path;
    int mode;
    int expected;
  };
  // A named string, because the table keeps only a pointer to its characters.
  const std::string absent = (folder_ / "absent").string();
  const Case cases[] = {
      {"exists", file_.c_str(), 0, 0},        {"readable", file_.c_str(), 4, 0},
      {"missing", absent.c_str(), 0, -1},     {"folder exists", folder_.c_str(), 0, 0},
      {"no such mode", file_.c_str(), 1, -1}, {"null path", nullptr, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_access(c.path, c.mode), c.expected);
  }
  // Repeated outside the table, as errno has to be read right after the call that sets it.
  EXPECT_EQ(_access(file_.c_str(), 1), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(Files, StatTellsFilesFromFolders) {
  struct _stat status {};
  ASSERT_EQ(_wstat(wide(file_).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFREG);
  EXPECT_EQ(status.st_size, 5);
  ASSERT_EQ(_wstat(wide(folder_.string()).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFDIR);
  EXPECT_EQ(_wstat(wide((folder_ / "absent").string()).c_str(), &status), -1);
  EXPECT_EQ(_wstat(nullptr, &status), -1);
}

TEST_F(Files, WideOpenNeverOpensAFolder) {
  // On Linux a plain fopen with "r" succeeds on a folder, so the read modes need the check as much
  // as the writing ones.
  for (const wchar_t* mode : {L"r", L"rb", L"a", L"w"}) {
    // Reset so that a value left by the previous mode cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(_wfopen(wide(folder_.string()).c_str(), mode), nullptr);
    EXPECT_EQ(errno, EISDIR);
  }
  FILE* stream = _wfopen(wide(file_).c_str(), L"rt");
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
}

TEST_F(Files, CreateDirectoryMakesOneLevel) {
  const std::string made = (folder_ / "made").string();
  // The folder made here is also what the "exists" row below runs into.
  EXPECT_TRUE(CreateDirectoryA(made.c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(made));
  struct Case {
    const char* name;
    std::string path;
    DWORD error;
  };
  const Case cases[] = {
      {"exists", made, ERROR_ALREADY_EXISTS},
      {"parent missing", (folder_ / "a" / "b").string(), ERROR_PATH_NOT_FOUND},
      {"parent is a file", file_ + "/sub", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CreateDirectoryA(c.path.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Gives an empty string when the file cannot be opened.
std::string read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Files, MoveReplacesAnExistingFileOnlyWhenAsked) {
  const std::string from = scratch_.file("from.txt");
  const std::string to = file_;
  std::ofstream(from) << "new";
  // Without the flag an existing target stays, as on Windows (rename alone would replace it).
  EXPECT_FALSE(MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(read(to), "12345");
  // The successful move also prepares the table: from no longer exists, which the "nothing to
  // move" row needs, while to is still a plain file that cannot have anything below it.
  EXPECT_TRUE(MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read(to), "new");
  EXPECT_FALSE(std::filesystem::exists(from));

  struct Case {
    const char* name;
    std::string from;
    std::string to;
    DWORD error;
  };
  const Case cases[] = {
      {"nothing to move", from, to, ERROR_FILE_NOT_FOUND},
      {"target below a file", to, to + "/sub", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MoveFileExW(wide(c.from).c_str(), wide(c.to).c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(MoveFileExW(nullptr, wide(to).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Files, WideRemoveDeletesAFile) {
  EXPECT_EQ(_wremove(wide(file_).c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(file_));
  // The second removal finds nothing, which shows that a missing file is reported as an error and
  // not as success.
  EXPECT_EQ(_wremove(wide(file_).c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
