/*
 * Tests loading a shared library, looking up its symbols and freeing it again. Handles are counted
 * references: two loads of one path give the same handle, which stays usable until it has been
 * freed twice. Bad paths and handles must fail with a null or false result.
 */
#include "windows.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// Widens byte by byte, which is right for ASCII paths only.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(Modules, LoadsLooksUpAndFreesALibraryByReference) {
  const HMODULE module = LoadLibraryW(wide(QEL_TEST_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  const FARPROC answer = GetProcAddress(module, "qelplatform_test_answer");
  ASSERT_NE(answer, nullptr);
  // The looked-up pointer has to be cast back to the function's real type before the call.
  EXPECT_EQ(reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(answer))(), 42);
  EXPECT_EQ(GetProcAddress(module, "qelplatform_absent"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);

  const HMODULE again = LoadLibraryW(wide(QEL_TEST_MODULE).c_str());
  EXPECT_EQ(again, module) << "loading again gives the same module";
  EXPECT_TRUE(FreeLibrary(again));
  // Two loads minus one free leave one reference, so the lookup still works here and fails after
  // the second free.
  EXPECT_NE(GetProcAddress(module, "qelplatform_test_answer"), nullptr) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module)) << "a free too many never reaches the system's loader";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetProcAddress(module, "qelplatform_test_answer"), nullptr);
}

TEST(Modules, BadPathsAndHandlesGiveNothing) {
  struct Case {
    const char* name;
    const wchar_t* path;
    DWORD error;
  };
  // mkstemp writes the final name over the X characters, so the text must be writable; it is
  // converted to wide text only afterwards.
  std::string text_file = "/tmp/qel_module_XXXXXX";
  const int fd = ::mkstemp(text_file.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "text\n", 5), 5);
  ::close(fd);
  const std::wstring text_path = wide(text_file);
  // A lone high surrogate is no valid code point, so this path has no UTF-8 form.
  const wchar_t unpaired[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
  const Case cases[] = {
      {"missing file", L"/nonexistent/qelorbenzalive6_64.so", ERROR_FILE_NOT_FOUND},
      {"not a library", text_path.c_str(), ERROR_FILE_NOT_FOUND},
      {"null path", nullptr, ERROR_INVALID_PARAMETER},
      {"empty path", L"", ERROR_INVALID_PARAMETER},
      {"path that is no text", unpaired, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the error checked below comes from this load and not from the previous case.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(c.path), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  ::unlink(text_file.c_str());
  const HMODULE bogus = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x1234));
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_FALSE(FreeLibrary(bogus));
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
  EXPECT_EQ(GetProcAddress(bogus, "x"), nullptr);
}

}  // namespace
