/*
 * Checks module loading through a log that the test module's DllMain appends to, which makes
 * attach and detach calls visible from outside. SetUp puts the log's path into the environment
 * before a load, and the expectations reread the whole file and compare it with lines formatted
 * the same way. A second variable makes the attach fail. The last test uses no log and looks at
 * the program's own handle and at a malformed name.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ui_test_support.h"

namespace {

using uitest::Wide;

// Collects the DllMain calls that the test module logs (reason and handle per line).
class EntryLog : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = "/tmp/qel_ui_entry_XXXXXX";
    // mkstemp replaces the X's in place, so path_ holds the real file name from here on.
    const int fd = ::mkstemp(path_.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    ::setenv("QEL_UI_TEST_LOG", path_.c_str(), 1);
  }
  // The environment belongs to the whole process, so both variables are cleared here to keep them
  // from reaching module loads in later tests.
  void TearDown() override {
    ::unsetenv("QEL_UI_TEST_LOG");
    ::unsetenv("QEL_UI_TEST_REFUSE");
    ::unlink(path_.c_str());
  }
  std::string Calls() const {
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Must keep the same format as the fprintf in the module's DllMain, because the log is compared
  // as plain text. An attach gives "1 " and the handle, a detach "0 " and the handle.
  static std::string Line(DWORD reason, HMODULE module) {
    char line[64];
    std::snprintf(line, sizeof line, "%lu %p\n", static_cast<unsigned long>(reason), static_cast<void*>(module));
    return line;
  }

 private:
  std::string path_;
};

TEST_F(EntryLog, DllMainAttachesOnceAndDetachesAtTheLastFree) {
  const HMODULE module = LoadLibraryW(Wide(QEL_UI_MODULE_A).c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Calls(), Line(DLL_PROCESS_ATTACH, module)) << "attached with the handle LoadLibraryW returns";
  // This load takes a second reference, while GetModuleHandleW below takes none, so exactly two
  // FreeLibrary calls unload the module.
  EXPECT_EQ(LoadLibraryW(Wide(QEL_UI_MODULE_A).c_str()), module);
  EXPECT_EQ(GetModuleHandleW(Wide(QEL_UI_MODULE_A).c_str()), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Calls(), Line(DLL_PROCESS_ATTACH, module)) << "no second attach, no detach while referenced";
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Calls(), Line(DLL_PROCESS_ATTACH, module) + Line(DLL_PROCESS_DETACH, module));
  EXPECT_EQ(GetModuleHandleW(Wide(QEL_UI_MODULE_A).c_str()), nullptr) << "unloaded after the last reference";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(EntryLog, AnAttachThatFailsUnloadsTheModule) {
  ::setenv("QEL_UI_TEST_REFUSE", "1", 1);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(Wide(QEL_UI_MODULE_A).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(GetModuleHandleW(Wide(QEL_UI_MODULE_A).c_str()), nullptr);
  // The failed load returns no handle to build a full line from, so only the reason at the start
  // of the line is compared.
  EXPECT_EQ(Calls().substr(0, 2), "1 ") << "DllMain was asked, and detach is not called after a failed attach";
  EXPECT_EQ(Calls().find("\n0 "), std::string::npos);

  ::unsetenv("QEL_UI_TEST_REFUSE");
  const HMODULE module = LoadLibraryW(Wide(QEL_UI_MODULE_A).c_str());
  ASSERT_NE(module, nullptr) << "a later load attaches afresh";
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleHandles, TheProgramsOwnHandleIsKnown) {
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
  // 0xD800 is the first half of a surrogate pair with no second half, so the name is not valid
  // text and the error differs from that of a module not found.
  const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
  EXPECT_EQ(GetModuleHandleW(unpaired), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
