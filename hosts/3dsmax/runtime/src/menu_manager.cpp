// The menu manager, its menus, items and menu-bar contexts.
#include "menu_manager.h"

#include "actiontable.h"
#include "core_interface.h"
#include "hostrt/menus.h"

#include <algorithm>
#include <set>

namespace hostrt {

// Holds borrowed pointers: the items belong to the MenuManager, and removing one from a menu does
// not destroy it. One item may therefore stand in several menus.
class Menu : public IMenu {
 public:
  void SetTitle(const MCHAR* customTitle) override { title_ = customTitle != nullptr ? customTitle : L""; }
  const MCHAR* GetTitle() override { return title_.c_str(); }
  int NumItems() const override { return static_cast<int>(items_.size()); }
  IMenuItem* GetItem(int position) override {
    return position >= 0 && position < NumItems() ? items_[static_cast<std::size_t>(position)] : nullptr;
  }
  void AddItem(IMenuItem* item, int position = -1) override {
    if (item == nullptr) return;
    // The default of -1 and any position past the last item append. With three items, position 1
    // inserts before the second and position 3 goes to the end.
    if (position < 0 || position >= NumItems()) {
      items_.push_back(item);
    } else {
      items_.insert(items_.begin() + position, item);
    }
  }
  void RemoveItem(int position) override {
    if (position >= 0 && position < NumItems()) items_.erase(items_.begin() + position);
  }
  // Removes the first occurrence only; an item added twice stays in the menu once.
  void RemoveItem(IMenuItem* item) override {
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found != items_.end()) items_.erase(found);
  }

 private:
  std::wstring title_;
  std::vector<IMenuItem*> items_;
};

class MenuItem : public IMenuItem {
 public:
  // Null clears the custom title, which brings back the fallback in GetTitle.
  void SetTitle(const MCHAR* customTitle) override { title_ = customTitle != nullptr ? customTitle : L""; }
  // The custom title, else the operation's menu text, else the sub-menu's title.
  const MCHAR* GetTitle() override {
    if (!title_.empty()) return title_.c_str();
    // The text is kept in a member because the caller gets a bare pointer to it. It is rebuilt on
    // each call, so a changed action text or sub-menu title shows up, and the earlier pointer must
    // not be used after that.
    shown_.clear();
    // The setters do not clear each other, so an item can have both an action and a sub-menu; the
    // action then gives the title.
    if (action_ != nullptr) {
      MSTR text;
      action_->GetMenuText(text);
      shown_ = text.data();
    } else if (subMenu_ != nullptr) {
      shown_ = subMenu_->GetTitle();
    }
    return shown_.c_str();
  }
  void SetActionItem(ActionItem* item) override { action_ = item; }
  ActionItem* GetActionItem() override { return action_; }
  void SetSubMenu(IMenu* menu) override { subMenu_ = menu; }
  IMenu* GetSubMenu() override { return subMenu_; }
  // Permanent, as nothing sets separator_ back to false. The custom title is kept, but the menu
  // text ignores it.
  void ActAsSeparator() override {
    separator_ = true;
    action_ = nullptr;
    subMenu_ = nullptr;
  }
  bool IsSeparator() override { return separator_; }

 private:
  std::wstring title_;
  std::wstring shown_;
  ActionItem* action_ = nullptr;
  IMenu* subMenu_ = nullptr;
  bool separator_ = false;
};

class MenuBarContext : public IMenuBarContext {
 public:
  MenuBarContext(MenuContextId id, const MCHAR* name) : id_(id), name_(name != nullptr ? name : L"") {}
  MenuContextId GetId() override { return id_; }
  MenuContextType GetType() override { return kMenuContextMenuBar; }
  const MSTR& GetName() override { return name_; }
  void SetMenu(IMenu* pMenu) override { menu_ = pMenu; }
  IMenu* GetMenu() override { return menu_; }

 private:
  MenuContextId id_;
  MSTR name_;
  IMenu* menu_ = nullptr;
};

MenuManager::MenuManager() { Reset(); }
// Defined here, where Menu, MenuItem and MenuBarContext are complete types; the unique_ptr members
// cannot be destroyed with the header's forward declarations alone.
MenuManager::~MenuManager() = default;

// Also builds the first state for the constructor. It destroys every menu and item handed out so
// far, so pointers from GetIMenu and GetIMenuItem must not be used afterwards.
void MenuManager::Reset() {
  registered_.clear();
  contexts_.clear();
  items_.clear();
  menus_.clear();
  menuBarUpdates_ = 0;
  mainMenuBar_ = NewMenu();
  mainMenuBar_->SetTitle(L"Main Menu Bar");
  RegisterMenu(mainMenuBar_, 0);
  RegisterMenuBarContext(kMainMenuBar, L"Main Menu Bar");
  // The context has to be registered first: indexing the map with a missing ID would create a null
  // entry, and SetMenu would be called through it.
  static_cast<MenuBarContext*>(contexts_[kMainMenuBar].get())->SetMenu(mainMenuBar_);
}

// The vector holds unique_ptrs, so its growth moves only those and earlier menu pointers stay
// valid. FindMenu does not see the new menu until it is registered.
IMenu* MenuManager::NewMenu() {
  menus_.push_back(std::make_unique<Menu>());
  return menus_.back().get();
}

IMenuItem* MenuManager::NewMenuItem() {
  items_.push_back(std::make_unique<MenuItem>());
  return items_.back().get();
}

bool MenuManager::RegisterMenu(IMenu* pMenu, DWORD flags) {
  (void)flags;
  if (pMenu == nullptr || std::find(registered_.begin(), registered_.end(), pMenu) != registered_.end()) return false;
  registered_.push_back(pMenu);
  return true;
}

// Only takes the menu off the list. The object lives on until Reset, and it remains the main menu
// bar if it was that.
bool MenuManager::UnRegisterMenu(IMenu* pMenu) {
  auto found = std::find(registered_.begin(), registered_.end(), pMenu);
  if (found == registered_.end()) return false;
  registered_.erase(found);
  return true;
}

// Compares exactly, including case, and returns the first match in order of registration. Titles
// are read at the time of the call, so a renamed menu is found under its new title.
IMenu* MenuManager::FindMenu(const MCHAR* pTitle) {
  if (pTitle == nullptr) return nullptr;
  for (IMenu* menu : registered_) {
    if (std::wstring(menu->GetTitle()) == pTitle) return menu;
  }
  return nullptr;
}

int MenuManager::NumMenus() { return static_cast<int>(registered_.size()); }

IMenu* MenuManager::GetMenu(int i) {
  return i >= 0 && i < NumMenus() ? registered_[static_cast<std::size_t>(i)] : nullptr;
}

// A second registration of the same ID is refused, and the first context keeps its name and menu.
bool MenuManager::RegisterMenuBarContext(MenuContextId contextId, const MCHAR* pName) {
  if (contexts_.count(contextId) != 0) return false;
  contexts_[contextId] = std::make_unique<MenuBarContext>(contextId, pName);
  return true;
}

IMenuContext* MenuManager::GetContext(MenuContextId contextId) {
  // Uses find because operator[] would insert an empty entry, after which RegisterMenuBarContext
  // would refuse that ID.
  auto found = contexts_.find(contextId);
  return found != contexts_.end() ? found->second.get() : nullptr;
}

// Draws nothing; it counts the calls, and MenuBarUpdateCount reports the number.
void MenuManager::UpdateMenuBar() { ++menuBarUpdates_; }

IMenu* MenuManager::GetMainMenuBar() { return mainMenuBar_; }

// The main bar is recorded twice, here and in its context, and both must change together. The menu
// is not registered by this, so FindMenu may not know it.
bool MenuManager::SetMainMenuBar(IMenu* pMenu) {
  if (pMenu == nullptr) return false;
  mainMenuBar_ = pMenu;
  static_cast<MenuBarContext*>(contexts_[kMainMenuBar].get())->SetMenu(pMenu);
  return true;
}

namespace {

// The set holds the menus on the path from the top down to this one. An item that leads back to
// one of them still prints its own line, with nothing below it.
void AppendMenuText(IMenu* menu, int depth, std::set<IMenu*>& open, std::wstring& out) {
  // A menu that holds itself (directly or further down) is shown once per path.
  if (!open.insert(menu).second) return;
  // Depth 1 gives two blanks and depth 2 gives four; MenuText starts at 1, so only the top title
  // stands at the margin.
  std::wstring indent(static_cast<std::size_t>(depth) * 2, L' ');
  for (int i = 0; i < menu->NumItems(); ++i) {
    IMenuItem* item = menu->GetItem(i);
    if (item->IsSeparator()) {
      out += indent + L"-\n";
      continue;
    }
    out += indent + item->GetTitle();
    if (item->GetSubMenu() != nullptr) {
      out += L" >\n";
      AppendMenuText(item->GetSubMenu(), depth + 1, open, out);
    } else {
      out += L"\n";
    }
  }
  // Taken off the path again, so a menu shared by two items is written out under both.
  open.erase(menu);
}

}  // namespace

std::wstring MenuText(IMenu* menu) {
  if (menu == nullptr) return std::wstring();
  std::wstring out = std::wstring(menu->GetTitle()) + L"\n";
  std::set<IMenu*> open;
  AppendMenuText(menu, 1, open, out);
  return out;
}

std::wstring MenuBarText() { return MenuText(CoreInterface::Instance().Menus().GetMainMenuBar()); }

// An unknown title gives an empty string, since FindMenu returns null and MenuText accepts that.
std::wstring MenuTextByTitle(const std::wstring& title) {
  return MenuText(CoreInterface::Instance().Menus().FindMenu(title.c_str()));
}

int MenuBarUpdateCount() { return CoreInterface::Instance().Menus().MenuBarUpdates(); }

}  // namespace hostrt

// The manager keeps ownership of the item, so the caller must not delete it.
IMenuItem* GetIMenuItem() { return hostrt::CoreInterface::Instance().Menus().NewMenuItem(); }
IMenu* GetIMenu() { return hostrt::CoreInterface::Instance().Menus().NewMenu(); }
