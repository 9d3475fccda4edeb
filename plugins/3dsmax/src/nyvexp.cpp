// Own header
#include "nyvexp.h"

// Project
#include "nyvexpclassdesc.h"
#include "nyvexport_main.h"
#include "resource.h"

// Host SDK
#include <ISceneEventManager.h>
#include <actiontable.h>
#include <iMenus.h>
#include <maxapi.h>

namespace {

// The menu's entries in their order.
constexpr int kMenuCommands[] = {kCommandRender, kCommandUpdate, kCommandExport, kCommandExportAnimation,
                                 kCommandSettings};

// The notification codes and their handlers, registered in this order.
struct MenuNotification {
  NOTIFYPROC handler;
  int code;
};

// Start and Stop both walk this table, so what is registered is also what gets unregistered. The
// menu is taken out before the host saves its menus and put back afterwards, so the save runs
// without it.
const MenuNotification kMenuNotifications[] = {
    {MenuNotifyAdd, NOTIFY_CUI_MENUS_POST_LOAD},
    {MenuNotifyRemove, NOTIFY_CUI_MENUS_PRE_SAVE},
    {MenuNotifyAdd, NOTIFY_CUI_MENUS_POST_SAVE},
};

}  // namespace

// The order matters: the callback takes the settings record, and AddMenu passes the callback to
// the action manager. The host gets raw pointers, while this object keeps ownership.
DWORD NYVExp::Start() {
  options = std::make_shared<Qel::Options>(Max());
  callback.reset(new Callback(Max(), options));
  for (const MenuNotification& notification : kMenuNotifications) {
    RegisterNotification(notification.handler, this, notification.code);
  }
  AddMenu();
  GetISceneEventManager()->RegisterCallback(callback.get(), FALSE, 0, FALSE);
  return GUPRESULT_KEEP;
}

// The notifications go first, so that no later menu event can call AddMenu and bring the menu
// back.
void NYVExp::Stop() {
  for (const MenuNotification& notification : kMenuNotifications) {
    UnRegisterNotification(notification.handler, this, notification.code);
  }
  RemoveMenu();
}

void NYVExp::DeleteThis() {}

void NYVExp::AddMenu() {
  Interface* ip = Max();
  IMenuManager* menuManager = ip->GetMenuManager();
  IActionManager* actionManager = ip->GetActionManager();
  const MSTR title = GetString(IDS_MENU_NAME);

  // Runs before the early return, so the actions reach the callback even when the host already has
  // the menu. That return also keeps repeated notifications from adding a second one.
  actionManager->ActivateActionTable(callback.get(), kNYVExpActionTableId);
  if (menuManager->FindMenu(title.data()) != nullptr) return;

  IMenu* mainMenu = menuManager->GetMainMenuBar();
  ActionTable* table = actionManager->FindTable(kNYVExpActionTableId);
  // The context has to be registered before GetContext can return it for SetMenu below.
  menuManager->RegisterMenuBarContext(kNYVExpMenuContextId, title.data());
  IMenu* menu = GetIMenu();
  menu->SetTitle(title.data());
  menuManager->RegisterMenu(menu, 0);
  static_cast<IMenuBarContext*>(menuManager->GetContext(kNYVExpMenuContextId))->SetMenu(menu);

  for (const int command : kMenuCommands) {
    IMenuItem* item = GetIMenuItem();
    item->SetActionItem(table->GetAction(command));
    // -1 appends, so the entries keep the order of kMenuCommands.
    menu->AddItem(item, -1);
  }
  IMenuItem* subMenuItem = GetIMenuItem();
  subMenuItem->SetSubMenu(menu);
  mainMenu->AddItem(subMenuItem, -1);
  menuManager->UpdateMenuBar();
}

// Detaches the menu from the context before unregistering it, so the context is not left pointing
// at a menu the manager has dropped. Calling it without an installed menu does nothing.
void NYVExp::RemoveMenu() {
  IMenuManager* menuManager = Max()->GetMenuManager();
  const MSTR title = GetString(IDS_MENU_NAME);
  IMenu* menu = menuManager->FindMenu(title.data());
  if (menu == nullptr) return;
  while (menu->NumItems() >= 1) menu->RemoveItem(0);
  // A menu of this title that the host loaded from its menu file comes without the context, which
  // only our own AddMenu registers.
  if (auto* context = static_cast<IMenuBarContext*>(menuManager->GetContext(kNYVExpMenuContextId))) {
    context->SetMenu(nullptr);
  }
  menuManager->UnRegisterMenu(menu);
  menuManager->UpdateMenuBar();
}

// The cast fits only because Start registers the handler with this, a NYVExp pointer, as param.
void MenuNotifyAdd(void* param, NotifyInfo*) {
  if (param != nullptr) static_cast<NYVExp*>(param)->AddMenu();
}

void MenuNotifyRemove(void* param, NotifyInfo*) {
  if (param != nullptr) static_cast<NYVExp*>(param)->RemoveMenu();
}
