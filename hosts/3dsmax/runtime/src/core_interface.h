// hostrt::CoreInterface: the host's core interface (Interface ... Interface17) and the managers
// and services behind it. One exists per process.
#pragma once

#include "action_manager.h"
#include "host_folders.h"
#include "main_window.h"
#include "maxapi.h"
#include "menu_manager.h"
#include "notifications.h"
#include "object.h"
#include "plugin_registry.h"
#include "progress_bar.h"
#include "save_dialog.h"
#include "scene_event_manager.h"

#include <string>

namespace hostrt {

// Implements the host's Interface17 by keeping each manager and service as a member and forwarding
// calls to it. Plug-in code sees the overrides, which hand out SDK types, while the runtime's own
// code uses the accessors below them to reach the concrete classes. Both routes lead to the same
// members, so a change made through one is seen through the other. The private constructor leaves
// Instance as the way to get the object.
class CoreInterface : public Interface17 {
 public:
  static CoreInterface& Instance();

  HWND GetMAXHWnd() const override;
#if MAX_RELEASE >= 25000
  // The signatures follow MAX_RELEASE because an override must match its base exactly: from 25000
  // on they use bool and add a second ProgressStart, before that they use BOOL.
  bool ProgressStart(const MCHAR* title, bool dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) override;
  bool ProgressStart(const MCHAR* title, bool allowCancel = true) override;
  void ProgressUpdate(int pct, bool showPct = true, const MCHAR* stepName = nullptr) override;
#else
  BOOL ProgressStart(const MCHAR* title, BOOL dispBar, LPTHREAD_START_ROUTINE fn, LPVOID arg) override;
  void ProgressUpdate(int pct, BOOL showPct = TRUE, const MCHAR* title = nullptr) override;
#endif
  void ProgressEnd() override;
  BOOL GetCancel() override;
  void SetCancel(BOOL sw) override;

  IActionManager* GetActionManager() override;
  IMenuManager* GetMenuManager() override;

  // The scene members; the scene part of the runtime defines them (core_interface_scene.cpp).
  TimeValue GetTime() override;
  void SetTime(TimeValue t, BOOL redraw = TRUE) override;
  Interval GetAnimRange() override;
  void SetAnimRange(Interval range) override;
  INode* GetRootNode() override;
  INode* GetINodeByName(const MCHAR* name) override;
  INode* GetINodeByHandle(DWORD handle) override;
  ILayerManager* GetLayerManager() override;
  // An interface of the scene by id (the layer manager's published interface ...), or null.
  BaseInterface* SceneInterface(Interface_ID id);

  ViewExp& GetViewExp(HWND hwnd) override;
  ViewExp& GetActiveViewExp() override;

  const MCHAR* GetDir(int which) override;
  int GetAssetDirCount(MaxSDK::AssetManagement::AssetType assetType) override;
  const MCHAR* GetAssetDir(int i, MaxSDK::AssetManagement::AssetType assetType) override;

  void* GetInterface(DWORD id) override;
  BaseInterface* GetInterface(Interface_ID id) override;

  bool DoMaxSaveAsDialog(HWND parentWnd, const MSTR& title, MSTR& filename, MSTR& initialDir,
                         FilterList& extensionList) override;

  // These return references into the core. They stay valid across Reset, which changes the
  // members' contents but does not replace the members.
  ActionManager& Actions() { return actions_; }
  MenuManager& Menus() { return menus_; }
  Notifications& Notifier() { return notifications_; }
  SceneEventManager& SceneEvents() { return sceneEvents_; }
  ProgressBar& Progress() { return progress_; }
  SaveDialog& SaveAs() { return saveDialog_; }
  HostFolders& Folders() { return folders_; }
  PluginRegistry& Plugins() { return plugins_; }
  // The window is handed out read-only, and Reset does not touch it.
  const MainWindow& Window() const { return window_; }
  // The reference is writable, so callers set the path by assigning to it; Reset clears it.
  std::wstring& MenuFilePath() { return menuFilePath_; }

  // The core's part of ResetHost.
  void Reset();

 private:
  CoreInterface();
  // The members are held by value and are built in this order before the constructor's body calls
  // Reset on them. A member that needs another one while it is being built must stand after it.
  ActionManager actions_;
  MenuManager menus_;
  Notifications notifications_;
  SceneEventManager sceneEvents_;
  ProgressBar progress_;
  SaveDialog saveDialog_;
  HostFolders folders_;
  PluginRegistry plugins_;
  MainWindow window_;
  ViewExp view_;
  std::wstring menuFilePath_;
};

}  // namespace hostrt
