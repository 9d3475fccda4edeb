/*
 * Exercises LoadStringW on two test modules and on the program itself: which table a handle
 * selects, how text is cut to the buffer, and what result and error a miss gives. LoadedModule
 * holds each module for the length of a scope, and one test ends that early to look at a stale
 * handle. Tests of plain text go through Load, which also checks the terminator; those about
 * errors, null buffers or size 0 call the API directly.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <windows.h>

#include <string>

#include "ui_test_support.h"
#include "ui_testmodule_resource.h"

namespace {

using uitest::LoadedModule;

// The buffer starts out full of '#', so a missing terminator is noticed. Callers pass a size of at
// least 1, because with 0 LoadStringW stores a pointer in the buffer instead of characters.
std::wstring Load(HMODULE module, UINT id, int size = 256) {
  std::wstring buffer(static_cast<std::size_t>(size > 0 ? size : 1), L'#');
  const int count = LoadStringW(module, id, buffer.data(), size);
  EXPECT_EQ(buffer[static_cast<std::size_t>(count)], L'\0') << "the copy ends with a terminator";
  return buffer.substr(0, static_cast<std::size_t>(count));
}

TEST(LoadString, GivesTheScriptsExactTexts) {
  const LoadedModule module(QEL_UI_MODULE_A);
  ASSERT_NE(module.get(), nullptr);
  struct Case {
    const char* name;
    UINT id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"US English wins over German", IDS_GREETING, L"Module A"},
      {"trailing blank kept", IDS_TRAILING, L"Export Animation "},
      {"C escapes", IDS_ESCAPES, L"tab\there\nnew line \\ backA"},
      {"doubled quotes", IDS_QUOTES, L"say \"hi\""},
      {"UTF-8 and \\x escapes", IDS_ACCENTS, L"caf\u00e9 \u00e9 \u20ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(module.get(), c.id), c.text);
  }
}

TEST(LoadString, CopiesAtMostSizeMinusOneCharactersAndATerminator) {
  const LoadedModule module(QEL_UI_MODULE_A);
  struct Case {
    int size;
    const wchar_t* text;
  };
  // The text has 20 characters. Size 21 holds it with its terminator, 20 loses the final j, 5
  // keeps four characters, and 1 has room for the terminator only.
  const Case cases[] = {{21, L"0123456789abcdefghij"}, {20, L"0123456789abcdefghi"}, {5, L"0123"}, {1, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Load(module.get(), IDS_LONG, c.size), c.text);
  }
}

TEST(LoadString, MissingStringsGiveZeroAndAnEmptyBuffer) {
  const LoadedModule module(QEL_UI_MODULE_A);
  struct Case {
    const char* name;
    HMODULE module;
    UINT id;
    DWORD error;
  };
  // The error tells two cases apart: a loaded module that lacks the string, and a handle that
  // leads to no tables. In the second row the id is 0x10001, which would find string 1 if it were
  // cut to 16 bits.
  const Case cases[] = {
      {"id not in the table", module.get(), 11, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"id past 16 bits (its low word is a string)", module.get(), 0x10000 + IDS_GREETING,
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"empty string is no string", module.get(), IDS_EMPTY, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"null handle", nullptr, IDS_GREETING, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"handle of no module", reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x1234)), IDS_GREETING,
       ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with x so that the check below proves a terminator was written on failure. The error
    // is cleared for each row too, since neighbouring rows expect the same code.
    wchar_t buffer[8] = L"xxxxxxx";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(c.module, c.id, buffer, 8), 0);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(LoadStringW(module.get(), IDS_GREETING, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LoadString, SizeZeroGivesAReadOnlyPointerToTheText) {
  const LoadedModule module(QEL_UI_MODULE_A);
  LPCWSTR text = nullptr;
  // With size 0 the buffer argument is the address of a pointer, hence the cast. The returned 17
  // is needed to read the text, because LoadStringW does not promise a terminator in this mode.
  EXPECT_EQ(LoadStringW(module.get(), IDS_TRAILING, reinterpret_cast<LPWSTR>(&text), 0), 17);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(text, 17), L"Export Animation ");
  LPCWSTR missing = nullptr;
  EXPECT_EQ(LoadStringW(module.get(), 11, reinterpret_cast<LPWSTR>(&missing), 0), 0);
  EXPECT_EQ(missing, nullptr);
}

TEST(LoadString, FindsTheTablesOfTheModuleWhoseHandleItGets) {
  const LoadedModule a(QEL_UI_MODULE_A);
  // Kept on the heap so that this module can be unloaded halfway through the test while the first
  // one stays loaded.
  auto b = std::make_unique<LoadedModule>(QEL_UI_MODULE_B);
  ASSERT_NE(a.get(), nullptr);
  ASSERT_NE(b->get(), nullptr);
  ASSERT_NE(a.get(), b->get());
  EXPECT_EQ(Load(a.get(), IDS_GREETING), L"Module A");
  EXPECT_EQ(Load(b->get(), IDS_GREETING), L"Module B");
  EXPECT_EQ(Load(b->get(), IDS_TRAILING), L"B ");
  // An id missing from this module must give nothing, not the text of another loaded module.
  EXPECT_EQ(Load(b->get(), IDS_NOT_IN_B), L"");

  // The module's own lookup through the handle its DllMain received.
  using ModuleLoad = int (*)(UINT, LPWSTR, int);
  // GetProcAddress returns a general function pointer; the cast goes through void (*)() because a
  // direct cast between unlike function types can draw a warning.
  const auto own =
      reinterpret_cast<ModuleLoad>(reinterpret_cast<void (*)()>(GetProcAddress(b->get(), "ui_test_load_string")));
  ASSERT_NE(own, nullptr);
  wchar_t buffer[16];
  EXPECT_EQ(own(IDS_GREETING, buffer, 16), 8);
  EXPECT_STREQ(buffer, L"Module B");

  // The handle is the module's link map, which is how the tables are keyed.
  struct link_map* map = nullptr;
  // Passing the HMODULE straight to dlinfo requires it to be a handle of the dynamic loader as
  // well.
  ASSERT_EQ(::dlinfo(a.get(), RTLD_DI_LINKMAP, &map), 0);
  EXPECT_EQ(static_cast<void*>(map), static_cast<void*>(a.get()));

  // Copied out because the wrapper is destroyed on the next line. The value then names no loaded
  // module, and looking it up must fail without disturbing the first module.
  const HMODULE gone = b->get();
  b.reset();
  EXPECT_EQ(LoadStringW(gone, IDS_GREETING, buffer, 16), 0) << "an unloaded module's tables are gone";
  EXPECT_EQ(Load(a.get(), IDS_GREETING), L"Module A");
}

TEST(LoadString, AStaticLibrarysTablesBelongToTheProgramThatLinksIt) {
  // No module is loaded in this test, so the text can only come from tables linked into the
  // program; 8 is the length of "Module B".
  const HMODULE program = GetModuleHandleW(nullptr);
  wchar_t buffer[16];
  EXPECT_EQ(LoadStringW(program, IDS_GREETING, buffer, 16), 8);
  EXPECT_STREQ(buffer, L"Module B");
}

}  // namespace
