// The action manager: registered tables (owned), action contexts, and routing to callbacks.
#pragma once

#include "actiontable.h"

#include <memory>
#include <vector>

namespace hostrt {

class ActionManager : public IActionManager {
 public:
  ActionManager();
  ~ActionManager() override;

  void RegisterActionTable(ActionTable* pTable) override;
  int NumActionTables() override;
  ActionTable* GetTable(int i) override;
  int ActivateActionTable(ActionCallback* pCallback, ActionTableId id) override;
  int DeactivateActionTable(ActionCallback* pCallback, ActionTableId id) override;
  ActionTable* FindTable(ActionTableId id) override;
  BOOL GetShortcutString(ActionTableId tableId, int commandId, MCHAR* buf) override;
  BOOL GetActionDescription(ActionTableId tableId, int commandId, MCHAR* buf) override;
  BOOL RegisterActionContext(ActionContextId contextId, const MCHAR* pName) override;
  int NumActionContexts() override;
  ActionContext* GetActionContext(int i) override;
  ActionContext* FindContext(ActionContextId contextId) override;
  BOOL IsContextActive(ActionContextId contextId) override;

  // How often each context id was offered for registration (accepted or not).
  int ContextRegistrations(ActionContextId contextId) const;
  // Detaches every callback and forgets the contexts; tables stay registered, as plug-in
  // descriptors keep pointing at them for the whole process.
  void Reset();

 private:
  std::vector<std::unique_ptr<ActionTable>> tables_;
  std::vector<std::unique_ptr<ActionContext>> contexts_;
  std::vector<ActionContextId> contextRequests_;
};

}  // namespace hostrt
