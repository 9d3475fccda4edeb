// Menus and menu items of the host's menu system.
#pragma once

#include "coreexp.h"
#include "ifnpub.h"
#include "strbasic.h"

class ActionItem;
class IMenu;
class IMenuItem;

class IMenuElement {
 public:
  virtual ~IMenuElement() = default;
  virtual void SetTitle(const MCHAR* customTitle) = 0;
  virtual const MCHAR* GetTitle() = 0;
};

class IMenu : public FPMixinInterface, public IMenuElement {
 public:
  virtual int NumItems() const = 0;
  // The item at position, or null.
  virtual IMenuItem* GetItem(int position) = 0;
  // Inserts the item at position; -1 (or any position past the end) appends.
  virtual void AddItem(IMenuItem* item, int position = -1) = 0;
  virtual void RemoveItem(int position) = 0;
  virtual void RemoveItem(IMenuItem* item) = 0;
};

class IMenuItem : public FPMixinInterface, public IMenuElement {
 public:
  virtual void SetActionItem(ActionItem* item) = 0;
  virtual ActionItem* GetActionItem() = 0;
  virtual void SetSubMenu(IMenu* menu) = 0;
  virtual IMenu* GetSubMenu() = 0;
  virtual void ActAsSeparator() = 0;
  virtual bool IsSeparator() = 0;
};

// New menus and items; the menu system owns them.
MENUS_API IMenuItem* GetIMenuItem();
MENUS_API IMenu* GetIMenu();
