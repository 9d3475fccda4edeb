// What the user-interface tests share: wide paths, a loaded test module, and a clean slate.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qelplatformui_user.h"

namespace uitest {

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A module loaded with LoadLibraryW for the length of a test.
class LoadedModule {
 public:
  explicit LoadedModule(const char* path) : handle_(LoadLibraryW(Wide(path).c_str())) {}
  ~LoadedModule() {
    if (handle_ != nullptr) FreeLibrary(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  HMODULE get() const { return handle_; }

 private:
  HMODULE handle_;
};

// Every test starts and ends with no steps, answers, events or windows left.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { qelui::Reset(); }
  void TearDown() override { qelui::Reset(); }
};

}  // namespace uitest
