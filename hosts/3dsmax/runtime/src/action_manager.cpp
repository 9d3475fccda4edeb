// The action manager.
#include "action_manager.h"

#include "core_interface.h"
#include "hostrt/actions.h"

#include <algorithm>
#include <cwchar>

namespace hostrt {

// Keeps the registered action tables and the action contexts, links each table to at most one
// callback, and runs actions on request. A run finds the table by id, then its item by command id,
// and goes ahead only while a callback is attached, so ActivateActionTable has to come before
// RunAction. Lookups walk the vectors in registration order and the first match wins. The free
// functions at the end work on the manager that CoreInterface::Instance() holds.
ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::RegisterActionTable(ActionTable* pTable) {
  // The manager owns every table handed to it; of two with one id, FindTable finds the first.
  if (pTable == nullptr) return;
  for (auto& table : tables_) {
    // Adding the same pointer again would make two unique_ptrs own one table, which would then be
    // deleted twice.
    if (table.get() == pTable) return;
  }
  tables_.emplace_back(pTable);
}

int ActionManager::NumActionTables() { return static_cast<int>(tables_.size()); }

ActionTable* ActionManager::GetTable(int i) {
  return i >= 0 && i < NumActionTables() ? tables_[static_cast<std::size_t>(i)].get() : nullptr;
}

int ActionManager::ActivateActionTable(ActionCallback* pCallback, ActionTableId id) {
  ActionTable* table = FindTable(id);
  if (table == nullptr) return FALSE;
  // A table has room for one callback, so a second activation replaces the first. A null callback
  // detaches the current one and still returns TRUE.
  table->SetCallback(pCallback);
  if (pCallback != nullptr) pCallback->SetTable(table);
  return TRUE;
}

int ActionManager::DeactivateActionTable(ActionCallback* pCallback, ActionTableId id) {
  ActionTable* table = FindTable(id);
  // Only the callback attached now can detach itself: once B has replaced A, a call with A returns
  // FALSE and B stays attached.
  if (table == nullptr || table->GetCallback() != pCallback) return FALSE;
  table->SetCallback(nullptr);
  if (pCallback != nullptr) pCallback->SetTable(nullptr);
  return TRUE;
}

ActionTable* ActionManager::FindTable(ActionTableId id) {
  for (auto& table : tables_) {
    if (table->GetId() == id) return table.get();
  }
  return nullptr;
}

BOOL ActionManager::GetShortcutString(ActionTableId tableId, int commandId, MCHAR* buf) {
  // No operation has a keyboard shortcut here.
  (void)tableId;
  (void)commandId;
  if (buf != nullptr) buf[0] = L'\0';
  return FALSE;
}

BOOL ActionManager::GetActionDescription(ActionTableId tableId, int commandId, MCHAR* buf) {
  ActionTable* table = FindTable(tableId);
  MSTR text;
  // On every FALSE return buf is left as it was, so callers must check the result before reading
  // it.
  if (buf == nullptr || table == nullptr || !table->GetDescriptionText(commandId, text)) return FALSE;
  // The caller's buffer size is not passed; at most 255 characters and a terminator are written.
  int n = std::min(text.Length(), 255);
  std::wmemcpy(buf, text.data(), static_cast<std::size_t>(n));
  buf[n] = L'\0';
  return TRUE;
}

BOOL ActionManager::RegisterActionContext(ActionContextId contextId, const MCHAR* pName) {
  // The request is recorded before the duplicate check so that ContextRegistrations also counts
  // refused ones. Registering one new id twice returns TRUE, then FALSE, and leaves one context
  // with a count of 2.
  contextRequests_.push_back(contextId);
  if (FindContext(contextId) != nullptr) return FALSE;
  contexts_.push_back(std::make_unique<ActionContext>(contextId, pName != nullptr ? pName : L""));
  return TRUE;
}

int ActionManager::NumActionContexts() { return static_cast<int>(contexts_.size()); }

ActionContext* ActionManager::GetActionContext(int i) {
  return i >= 0 && i < NumActionContexts() ? contexts_[static_cast<std::size_t>(i)].get() : nullptr;
}

ActionContext* ActionManager::FindContext(ActionContextId contextId) {
  for (auto& context : contexts_) {
    if (context->GetContextId() == contextId) return context.get();
  }
  return nullptr;
}

BOOL ActionManager::IsContextActive(ActionContextId contextId) {
  ActionContext* context = FindContext(contextId);
  return context != nullptr && context->IsActive() ? TRUE : FALSE;
}

int ActionManager::ContextRegistrations(ActionContextId contextId) const {
  return static_cast<int>(std::count(contextRequests_.begin(), contextRequests_.end(), contextId));
}

void ActionManager::Reset() {
  // Only the table's side of the link is cleared and no callback is called, so callbacks that have
  // already been destroyed do no harm here.
  for (auto& table : tables_) table->SetCallback(nullptr);
  contexts_.clear();
  contextRequests_.clear();
}

namespace {

// Keeps three outcomes apart: a missing item leaves the default ActionResult, an item without a
// table or callback gives NoCallback, and otherwise the result is Ran with the item's own return
// value. The callback is checked here because a DescribedAction returns FALSE both without a
// callback and when its callback declines.
ActionResult Run(ActionItem* item) {
  ActionResult result;
  if (item == nullptr) return result;
  ActionTable* table = item->GetTable();
  if (table == nullptr || table->GetCallback() == nullptr) {
    result.run = ActionRun::NoCallback;
    return result;
  }
  result.run = ActionRun::Ran;
  result.result = item->ExecuteAction();
  return result;
}

}  // namespace

ActionResult RunAction(ActionTableId tableId, int cmdId) {
  ActionTable* table = CoreInterface::Instance().Actions().FindTable(tableId);
  // An unknown table and an unknown command end the same way, as a null item.
  return Run(table != nullptr ? table->GetAction(cmdId) : nullptr);
}

ActionResult RunActionByName(const std::wstring& name) {
  ActionManager& actions = CoreInterface::Instance().Actions();
  for (int t = 0; t < actions.NumActionTables(); ++t) {
    ActionTable* table = actions.GetTable(t);
    for (int i = 0; i < table->Count(); ++i) {
      ActionItem* item = (*table)[i];
      MSTR description;
      MSTR shortName;
      item->GetDescriptionText(description);
      item->GetButtonText(shortName);
      // The whole description or the whole button text has to match. The first match in table
      // order, then item order, decides the result: if its table has no callback, the answer is
      // NoCallback and later matches are not tried.
      if (description == name.c_str() || shortName == name.c_str()) return Run(item);
    }
  }
  return ActionResult();
}

int ActionContextRegistrations(ActionContextId contextId) {
  return CoreInterface::Instance().Actions().ContextRegistrations(contextId);
}

}  // namespace hostrt
