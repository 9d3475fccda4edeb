// hostrt::CoreInterface: the core's members, and the free functions that reach it.
#include "core_interface.h"

#include "GetCOREInterface.h"
#include "ISceneEventManager.h"

namespace hostrt {

// Holds the one core object of the process and answers the host's interface calls by passing them
// to its managers, services and view. The core is built on the first call of Instance, and the
// free functions at the end return that same object under different interface types. Two-way state
// such as progress and cancelling lives in the member that serves it, so calls made through
// different interface pointers see the same values.
CoreInterface& CoreInterface::Instance() {
  static CoreInterface core;
  return core;
}

// Running Reset here gives a new core the same starting state as one that was reset later.
CoreInterface::CoreInterface() { Reset(); }

// Each member is reset in place, so pointers and references to the managers still name the same
// objects afterwards. window_ and view_ are left as they are.
void CoreInterface::Reset() {
  actions_.Reset();
  menus_.Reset();
  notifications_.Reset();
  sceneEvents_.Reset();
  progress_.Reset();
  saveDialog_.Reset();
  folders_.Reset();
  plugins_.Reset();
  menuFilePath_.clear();
}

HWND CoreInterface::GetMAXHWnd() const { return window_.Handle(); }

#if MAX_RELEASE >= 25000
// fn is not started and arg is not used, so the caller has to do its work itself between
// ProgressStart and ProgressEnd.
bool CoreInterface::ProgressStart(const MCHAR* title, bool dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) {
  (void)fn;
  (void)arg;
  return progress_.Start(title, dispBar);
}

// This form has no dispBar argument and asks for a visible bar; allowCancel does not change what
// happens.
bool CoreInterface::ProgressStart(const MCHAR* title, bool allowCancel) {
  (void)allowCancel;
  return progress_.Start(title, true);
}

void CoreInterface::ProgressUpdate(int pct, bool showPct, const MCHAR* stepName) {
  progress_.Update(pct, showPct, stepName);
}
#else
BOOL CoreInterface::ProgressStart(const MCHAR* title, BOOL dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) {
  (void)fn;
  (void)arg;
  // Comparing with FALSE lets any nonzero BOOL count as true: a dispBar of 2 reaches Start as
  // true.
  return progress_.Start(title, dispBar != FALSE) ? TRUE : FALSE;
}

void CoreInterface::ProgressUpdate(int pct, BOOL showPct, const MCHAR* title) {
  progress_.Update(pct, showPct != FALSE, title);
}
#endif

void CoreInterface::ProgressEnd() { progress_.End(); }
BOOL CoreInterface::GetCancel() { return progress_.Cancelled() ? TRUE : FALSE; }
void CoreInterface::SetCancel(BOOL sw) { progress_.SetCancel(sw != FALSE); }

IActionManager* CoreInterface::GetActionManager() { return &actions_; }
IMenuManager* CoreInterface::GetMenuManager() { return &menus_; }

// One view serves the whole host, so any window handle gives the same object as GetActiveViewExp.
ViewExp& CoreInterface::GetViewExp(HWND hwnd) {
  (void)hwnd;
  return view_;
}

ViewExp& CoreInterface::GetActiveViewExp() { return view_; }

const MCHAR* CoreInterface::GetDir(int which) { return folders_.Dir(which); }

int CoreInterface::GetAssetDirCount(MaxSDK::AssetManagement::AssetType assetType) {
  return folders_.AssetDirCount(assetType);
}

const MCHAR* CoreInterface::GetAssetDir(int i, MaxSDK::AssetManagement::AssetType assetType) {
  return folders_.AssetDir(i, assetType);
}

// Lookups by a plain number find nothing; the overload taking an Interface_ID is the one that
// resolves interfaces.
void* CoreInterface::GetInterface(DWORD id) {
  (void)id;
  return nullptr;
}

BaseInterface* CoreInterface::GetInterface(Interface_ID id) {
  // The scene event manager belongs to the core and is answered here; other ids go to
  // SceneInterface, which returns null for those it does not know.
  if (id == ISCENEEVENTMANAGER_INTERFACE) return &sceneEvents_;
  return SceneInterface(id);
}

bool CoreInterface::DoMaxSaveAsDialog(HWND parentWnd, const MSTR& title, MSTR& filename, MSTR& initialDir,
                                      FilterList& extensionList) {
  return saveDialog_.Show(parentWnd, title, filename, initialDir, extensionList);
}

}  // namespace hostrt

Interface* GetCOREInterface() { return &hostrt::CoreInterface::Instance(); }
Interface7* GetCOREInterface7() { return &hostrt::CoreInterface::Instance(); }
Interface8* GetCOREInterface8() { return &hostrt::CoreInterface::Instance(); }
Interface9* GetCOREInterface9() { return &hostrt::CoreInterface::Instance(); }
Interface10* GetCOREInterface10() { return &hostrt::CoreInterface::Instance(); }
Interface11* GetCOREInterface11() { return &hostrt::CoreInterface::Instance(); }
Interface12* GetCOREInterface12() { return &hostrt::CoreInterface::Instance(); }
Interface13* GetCOREInterface13() { return &hostrt::CoreInterface::Instance(); }
Interface14* GetCOREInterface14() { return &hostrt::CoreInterface::Instance(); }
Interface15* GetCOREInterface15() { return &hostrt::CoreInterface::Instance(); }
Interface16* GetCOREInterface16() { return &hostrt::CoreInterface::Instance(); }
Interface17* GetCOREInterface17() { return &hostrt::CoreInterface::Instance(); }
#if MAX_RELEASE >= 24000
// The 18 and 19 accessors still return Interface17, the highest interface the core implements.
Interface17* GetCOREInterface18() { return &hostrt::CoreInterface::Instance(); }
Interface17* GetCOREInterface19() { return &hostrt::CoreInterface::Instance(); }
#endif

FPInterface* GetCOREInterface(Interface_ID id) {
  // The cast gives null both when the id is unknown and when the interface found is not an
  // FPInterface.
  return dynamic_cast<FPInterface*>(hostrt::CoreInterface::Instance().GetInterface(id));
}

ISceneEventManager* GetISceneEventManager() { return &hostrt::CoreInterface::Instance().SceneEvents(); }
