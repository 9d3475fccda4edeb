// The library's entry: the module handle, the string table accessor and the exported functions
// that the host calls after loading the library.
#pragma once

// Host SDK
#include <max.h>
#include <windows.h>

class ClassDesc;

// The module instance, stored by every DllMain call; null until the first.
extern HINSTANCE hInstance;

// String id of the module's string table into the one 256-character buffer of the library; the
// text stays valid until the next call. Null before DllMain and for an id the table lacks.
const MCHAR* GetString(int id);

extern "C" {
// Stores the instance on every call; initialises the common controls on the first. TRUE.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// "Orbenza NYV File Exporter for 3D Studio Max".
const MCHAR* LibDescription();
// One class.
int LibNumberClasses();
// The class descriptor for index 0, null for any other index.
ClassDesc* LibClassDesc(int i);
// The version constant of the host SDK the library is built against.
ULONG LibVersion();
// The host may defer loading the library: 1.
ULONG CanAutoDefer();
}
