// The plug-in's one object in the host, a global utility plug-in: it creates the shared settings
// record and the callback, keeps the "Orbenza" menu installed across the host's menu loads and
// saves, and has the callback told about node changes.
#pragma once

// Project
#include "callback.h"
#include "options.h"

// Host SDK
#include <gup.h>
#include <iMenuMan.h>
#include <max.h>
#include <notify.h>

// Standard library
#include <memory>

// The plug-in's menu-bar context towards the host's menu manager.
constexpr MenuContextId kNYVExpMenuContextId = static_cast<MenuContextId>(0x8B8F7707);

class NYVExp : public GUP {
 public:
  // Settings record, callback, the three notifications, the menu and the node-event callback.
  // Returns GUPRESULT_KEEP: the plug-in stays loaded.
  DWORD Start() override;
  // Unregisters the notifications and removes the menu. The node-event callback stays registered.
  void Stop() override;
  // The object lives until the host ends: nothing happens.
  void DeleteThis() override;

  // Routes the actions to the callback and installs the menu unless the host has one of its title.
  void AddMenu();
  // Takes the menu out of the host's menu manager when it is there.
  void RemoveMenu();

 private:
  std::shared_ptr<Qel::Options> options;
  std::unique_ptr<Callback> callback;
};

// Notification handlers; param is the NYVExp (nothing happens for null), info is not read.
void MenuNotifyAdd(void* param, NotifyInfo* info);
void MenuNotifyRemove(void* param, NotifyInfo* info);
