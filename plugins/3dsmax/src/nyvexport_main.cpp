// Own header
#include "nyvexport_main.h"

// Project
#include "nyvexpclassdesc.h"
#include "resource.h"

// Host SDK
#include <commctrl.h>
#include <plugapi.h>

HINSTANCE hInstance = nullptr;

namespace {

// Set by the first DllMain call, so that the common controls are initialised once.
bool controlsInitialized = false;

constexpr int kStringBufferLength = 256;
// The one buffer that every GetString call fills.
MCHAR stringBuffer[kStringBufferLength];

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  hInstance = instance;
  if (!controlsInitialized) {
    controlsInitialized = true;
    InitCommonControls();
  }
  return TRUE;
}

const MCHAR* GetString(int id) {
  if (hInstance == nullptr) return nullptr;
  return LoadStringW(hInstance, static_cast<UINT>(id), stringBuffer, kStringBufferLength) > 0 ? stringBuffer : nullptr;
}

const MCHAR* LibDescription() { return GetString(IDS_LIBDESCRIPTION); }

int LibNumberClasses() { return 1; }

ClassDesc* LibClassDesc(int i) { return i == 0 ? GetNYVExpDesc() : nullptr; }

ULONG LibVersion() { return VERSION_3DSMAX; }

ULONG CanAutoDefer() { return 1; }
