// The menu manager: the menus and items it hands out (owned until reset), registered menus,
// menu-bar contexts and the main menu bar.
#pragma once

#include "iMenuMan.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hostrt {

class Menu;
class MenuItem;
class MenuBarContext;

class MenuManager : public IMenuManager {
 public:
  MenuManager();
  ~MenuManager() override;

  bool RegisterMenu(IMenu* pMenu, DWORD flags = 0) override;
  bool UnRegisterMenu(IMenu* pMenu) override;
  IMenu* FindMenu(const MCHAR* pTitle) override;
  int NumMenus() override;
  IMenu* GetMenu(int i) override;
  bool RegisterMenuBarContext(MenuContextId contextId, const MCHAR* pName) override;
  IMenuContext* GetContext(MenuContextId contextId) override;
  void UpdateMenuBar() override;
  IMenu* GetMainMenuBar() override;
  bool SetMainMenuBar(IMenu* pMenu) override;

  IMenu* NewMenu();
  IMenuItem* NewMenuItem();
  int MenuBarUpdates() const { return menuBarUpdates_; }
  // Drops every menu and item and starts again with an empty main menu bar.
  void Reset();

 private:
  std::vector<std::unique_ptr<Menu>> menus_;
  std::vector<std::unique_ptr<MenuItem>> items_;
  std::vector<IMenu*> registered_;
  std::map<MenuContextId, std::unique_ptr<MenuBarContext>> contexts_;
  IMenu* mainMenuBar_ = nullptr;
  int menuBarUpdates_ = 0;
};

// The text of a menu: its title, then one line per item indented by two blanks per level; an
// item with a sub-menu shows its title followed by " >" and the sub-menu's items below it.
std::wstring MenuText(IMenu* menu);

}  // namespace hostrt
