// A module with resources for the user-interface tests. DllMain logs its calls to the file named
// by QEL_UI_TEST_LOG and refuses to attach while QEL_UI_TEST_REFUSE is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HINSTANCE module_instance = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  module_instance = instance;
  if (const char* log = std::getenv("QEL_UI_TEST_LOG")) {
    if (std::FILE* file = std::fopen(log, "a")) {
      std::fprintf(file, "%lu %p\n", static_cast<unsigned long>(reason), static_cast<void*>(instance));
      std::fclose(file);
    }
  }
  return std::getenv("QEL_UI_TEST_REFUSE") != nullptr && reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}

// The module's own string lookup through the handle DllMain received, as a plug-in does it.
extern "C" __attribute__((visibility("default"))) int ui_test_load_string(UINT id, LPWSTR buffer, int size) {
  return LoadStringW(module_instance, id, buffer, size);
}
