// The menu manager: registered menus, menu-bar contexts and the main menu bar.
#pragma once

#include "iMenus.h"
#include "ifnpub.h"
#include "strclass.h"

#include <windows.h>

typedef int MenuContextId;
const MenuContextId kMainMenuBar = 1;

enum MenuContextType { kMenuContextMenuBar = 0, kMenuContextQuadMenu, kMenuContextPopupMenu };

class IMenuContext : public MaxHeapOperators {
 public:
  virtual ~IMenuContext() = default;
  virtual MenuContextId GetId() = 0;
  virtual MenuContextType GetType() = 0;
  virtual const MSTR& GetName() = 0;
};

class IMenuBarContext : public IMenuContext {
 public:
  virtual void SetMenu(IMenu* pMenu) = 0;
  virtual IMenu* GetMenu() = 0;
};

class IMenuManager : public FPStaticInterface {
 public:
  // false when the menu is registered already.
  virtual bool RegisterMenu(IMenu* pMenu, DWORD flags = 0) = 0;
  virtual bool UnRegisterMenu(IMenu* pMenu) = 0;
  // The first registered menu with this title, or null.
  virtual IMenu* FindMenu(const MCHAR* pTitle) = 0;
  virtual int NumMenus() = 0;
  virtual IMenu* GetMenu(int i) = 0;
  // false when a context with this id exists already.
  virtual bool RegisterMenuBarContext(MenuContextId contextId, const MCHAR* pName) = 0;
  virtual IMenuContext* GetContext(MenuContextId contextId) = 0;
  virtual void UpdateMenuBar() = 0;
  virtual IMenu* GetMainMenuBar() = 0;
  virtual bool SetMainMenuBar(IMenu* pMenu) = 0;
};
