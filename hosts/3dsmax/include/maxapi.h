// Interface: the host's core interface (user interface services, time, scene root, folders,
// managers) and its later extensions Interface7 ... Interface17.
#pragma once

#include "AssetManagement/AssetType.h"
#include "ifnpub.h"
#include "interval.h"
#include "maxtypes.h"
#include "strclass.h"

#include <windows.h>

class INode;
class ViewExp;
class IActionManager;
class IMenuManager;
class ILayerManager;

// Folders for GetDir.
#define APP_FONT_DIR 0
#define APP_SCENE_DIR 1
#define APP_IMPORT_DIR 2
#define APP_EXPORT_DIR 3
#define APP_HELP_DIR 4
#define APP_EXPRESSION_DIR 5
#define APP_PREVIEW_DIR 6
#define APP_IMAGE_DIR 7
#define APP_SOUND_DIR 8
#define APP_PLUGCFG_DIR 9
#define APP_MAXSTART_DIR 10
#define APP_VPOST_DIR 11
#define APP_DRIVERS_DIR 12
#define APP_AUTOBACK_DIR 13
#define APP_MATLIB_DIR 14
#define APP_SCRIPTS_DIR 15
#define APP_STARTUPSCRIPTS_DIR 16
#define APP_MARKETDEFAULTS_DIR 17
#define APP_RENDER_PRESETS_DIR 18
#define APP_UI_DIR 20
#define APP_MAXROOT_DIR 21
#define APP_TEMP_DIR 23
#define APP_DIR_COUNT 24

class Interface : public FPStaticInterface {
 public:
  virtual HWND GetMAXHWnd() const = 0;

  // The progress bar. fn and arg name the host's worker; the host here calls neither, as the
  // caller does its work between ProgressStart and ProgressEnd.
#if MAX_RELEASE >= 25000
  virtual bool ProgressStart(const MCHAR* title, bool dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) = 0;
  virtual bool ProgressStart(const MCHAR* title, bool allowCancel = true) = 0;
  virtual void ProgressUpdate(int pct, bool showPct = true, const MCHAR* stepName = nullptr) = 0;
#else
  // The older SDKs declare the title as MCHAR*; const is taken here so literals may be passed.
  virtual BOOL ProgressStart(const MCHAR* title, BOOL dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) = 0;
  virtual void ProgressUpdate(int pct, BOOL showPct = TRUE, const MCHAR* title = nullptr) = 0;
#endif
  virtual void ProgressEnd() = 0;
  virtual BOOL GetCancel() = 0;
  virtual void SetCancel(BOOL sw) = 0;

  virtual IActionManager* GetActionManager() = 0;
  virtual IMenuManager* GetMenuManager() = 0;

  virtual TimeValue GetTime() = 0;
  virtual void SetTime(TimeValue t, BOOL redraw = TRUE) = 0;
  virtual Interval GetAnimRange() = 0;
  virtual void SetAnimRange(Interval range) = 0;

  virtual INode* GetRootNode() = 0;
  // The node of that name, or null.
  virtual INode* GetINodeByName(const MCHAR* name) = 0;
  virtual INode* GetINodeByHandle(DWORD handle) = 0;

  // The view of a viewport window; a null window gives the view that belongs to no window.
  virtual ViewExp& GetViewExp(HWND hwnd) = 0;
  virtual ViewExp& GetActiveViewExp() = 0;

  // A host folder (APP_..._DIR); an unknown index gives an empty text, never null.
  virtual const MCHAR* GetDir(int which) = 0;
  virtual int GetAssetDirCount(MaxSDK::AssetManagement::AssetType assetType) = 0;
  // Search folder i of a kind; null when i is out of range.
  virtual const MCHAR* GetAssetDir(int i, MaxSDK::AssetManagement::AssetType assetType) = 0;

  virtual void* GetInterface(DWORD id) = 0;
  BaseInterface* GetInterface(Interface_ID id) override = 0;
};

class IObjParam : public Interface {};
class IObjCreate : public IObjParam {};

class Interface7 : public IObjCreate {};

class Interface8 : public Interface7 {
 public:
  // The host's save dialog. filename receives the chosen path; initialDir the folder. False when
  // the user cancels.
  virtual bool DoMaxSaveAsDialog(HWND parentWnd, const MSTR& title, MSTR& filename, MSTR& initialDir,
                                 FilterList& extensionList) = 0;
};

class Interface9 : public Interface8 {};
class Interface10 : public Interface9 {};
class Interface11 : public Interface10 {};
class Interface12 : public Interface11 {};

class Interface13 : public Interface12 {
 public:
  virtual ILayerManager* GetLayerManager() = 0;
};

class Interface14 : public Interface13 {};
class Interface15 : public Interface14 {};
class Interface16 : public Interface15 {};
class Interface17 : public Interface16 {};
