// Actions: tables of operations that menus and shortcuts run, their callbacks, and the action
// manager that routes a chosen operation to the callback of its table.
#pragma once

#include "actiontableTypedefs.h"
#include "baseinterface.h"
#include "ifnpub.h"
#include "noncopyable.h"
#include "strclass.h"
#include "tab.h"

#include <windows.h>

class ActionTable;
class ActionCallback;

const ActionTableId kActionMainUI = 0;
const ActionContextId kActionMainUIContext = 0;

// One operation of a table: a command id and the string ids of its texts in the module.
struct ActionDescription {
  int mCmdID;
  int mDescriptionResourceID;
  int mShortNameResourceID;
  int mCategoryResourceID;
};

// An operation as menus see it.
class ActionItem : public FPMixinInterface {
 public:
  virtual int GetId() = 0;
  // Runs the operation through its table's callback; FALSE when the table has none.
  virtual BOOL ExecuteAction() = 0;
  virtual void GetButtonText(MSTR& buttonText) = 0;
  virtual void GetMenuText(MSTR& menuText) = 0;
  virtual void GetDescriptionText(MSTR& descText) = 0;
  virtual void GetCategoryText(MSTR& catText) = 0;
  virtual BOOL IsChecked() { return FALSE; }
  virtual BOOL IsItemVisible() { return TRUE; }
  virtual BOOL IsEnabled() { return TRUE; }
  virtual ActionTable* GetTable() = 0;
  virtual void SetTable(ActionTable* pTable) = 0;
};

class ActionTable : public FPMixinInterface, public MaxSDK::Util::Noncopyable {
 public:
  // A table of numIds operations described by pOps; their texts are loaded from the string table
  // of the module hInst (a missing string gives an empty text).
  CoreExport ActionTable(ActionTableId id, ActionContextId contextId, const MSTR& name, HACCEL hDefaults, int numIds,
                         ActionDescription* pOps, HINSTANCE hInst);
  // An empty table; operations are added with AppendOperation.
  CoreExport ActionTable(ActionTableId id, ActionContextId contextId, const MSTR& name);
  CoreExport virtual ~ActionTable();

  CoreExport virtual HACCEL GetHAccel();
  CoreExport virtual void SetHAccel(HACCEL hAccel);
  CoreExport virtual HACCEL GetDefaultHAccel();
  CoreExport virtual void SetDefaultHAccel(HACCEL accel);
  CoreExport virtual MSTR& GetName();
  CoreExport virtual ActionTableId GetId();
  CoreExport virtual ActionContextId GetContextId();
  CoreExport virtual ActionCallback* GetCallback();
  CoreExport virtual void SetCallback(ActionCallback* pCallback);
  CoreExport virtual int Count();
  CoreExport virtual ActionItem* operator[](int index);
  // The operation with this command id, or null.
  CoreExport virtual ActionItem* GetAction(int cmdId);
  // The table takes ownership of the operation.
  CoreExport virtual void AppendOperation(ActionItem* pAction);
  CoreExport virtual BOOL DeleteOperation(ActionItem* pAction);
  CoreExport virtual BOOL GetButtonText(int cmdId, MSTR& buttonText);
  CoreExport virtual BOOL GetMenuText(int cmdId, MSTR& menuText);
  CoreExport virtual BOOL GetDescriptionText(int cmdId, MSTR& descText);

 private:
  ActionTableId mId;
  ActionContextId mContextId;
  MSTR mName;
  HACCEL mhAccel;
  HACCEL mhDefaultAccel;
  ActionCallback* mpCallback;
  Tab<ActionItem*> mOps;
};

class ActionCallback : public BaseInterfaceServer {
 public:
  CoreExport ActionCallback();
  CoreExport virtual ~ActionCallback();
  // Runs the operation id; the default does nothing and returns FALSE.
  CoreExport virtual BOOL ExecuteAction(int id);
  ActionTable* GetTable() { return mpTable; }
  void SetTable(ActionTable* pTable) { mpTable = pTable; }

 private:
  ActionTable* mpTable;
};

// A context in which tables are active (the main user interface, a viewport ...).
class ActionContext : public MaxHeapOperators {
 public:
  ActionContext(ActionContextId contextId, const MCHAR* pName) : mContextId(contextId), mName(pName), mActive(true) {}
  const MCHAR* GetName() { return mName.data(); }
  ActionContextId GetContextId() { return mContextId; }
  bool IsActive() { return mActive; }
  void SetActive(bool active) { mActive = active; }

 private:
  ActionContextId mContextId;
  MSTR mName;
  bool mActive;
};

class IActionManager : public FPStaticInterface {
 public:
  // The manager takes ownership of the table; of two tables with one id, the first is found.
  virtual void RegisterActionTable(ActionTable* pTable) = 0;
  virtual int NumActionTables() = 0;
  virtual ActionTable* GetTable(int i) = 0;
  // Routes the operations of table id to pCallback; FALSE when no table has that id.
  virtual int ActivateActionTable(ActionCallback* pCallback, ActionTableId id) = 0;
  virtual int DeactivateActionTable(ActionCallback* pCallback, ActionTableId id) = 0;
  virtual ActionTable* FindTable(ActionTableId id) = 0;
  virtual BOOL GetShortcutString(ActionTableId tableId, int commandId, MCHAR* buf) = 0;
  virtual BOOL GetActionDescription(ActionTableId tableId, int commandId, MCHAR* buf) = 0;
  // FALSE when the context is registered already.
  virtual BOOL RegisterActionContext(ActionContextId contextId, const MCHAR* pName) = 0;
  virtual int NumActionContexts() = 0;
  virtual ActionContext* GetActionContext(int i) = 0;
  virtual ActionContext* FindContext(ActionContextId contextId) = 0;
  virtual BOOL IsContextActive(ActionContextId contextId) = 0;
};
