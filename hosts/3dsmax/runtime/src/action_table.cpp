// ActionTable, the operations it makes from action descriptions, and ActionCallback.
#include "actiontable.h"

#include <windows.h>

namespace {

// A string of the module's string table; a missing one gives an empty text.
MSTR ModuleString(HINSTANCE module, int id) {
  // Room for 1023 characters and the terminator; LoadStringW cuts a longer text to fit.
  wchar_t buffer[1024] = {};
  // Checked before the cast below, where a negative id would turn into a large unsigned one.
  if (module == nullptr || id <= 0) return MSTR();
  int n = LoadStringW(module, static_cast<UINT>(id), buffer, static_cast<int>(sizeof buffer / sizeof buffer[0]));
  // LoadStringW returns the number of characters copied, so 0 means that the module has no such
  // string.
  return n > 0 ? MSTR(buffer) : MSTR();
}

// An operation described by an ActionDescription: its texts are loaded once, with the table.
class DescribedAction : public ActionItem {
 public:
  // Copies everything it needs out of description, so the caller's array may go away once the
  // table is built.
  DescribedAction(ActionTable* table, const ActionDescription& description, HINSTANCE module)
      : table_(table),
        id_(description.mCmdID),
        description_(ModuleString(module, description.mDescriptionResourceID)),
        shortName_(ModuleString(module, description.mShortNameResourceID)),
        category_(ModuleString(module, description.mCategoryResourceID)) {}

  int GetId() override { return id_; }
  BOOL ExecuteAction() override {
    // The callback is looked up through the table at each execution, so a callback set or cleared
    // later applies to existing operations too. Without one the result is FALSE.
    ActionCallback* callback = table_ != nullptr ? table_->GetCallback() : nullptr;
    return callback != nullptr ? callback->ExecuteAction(id_) : FALSE;
  }
  // Button and menu share the short name, as a description carries no separate menu text.
  void GetButtonText(MSTR& buttonText) override { buttonText = shortName_; }
  void GetMenuText(MSTR& menuText) override { menuText = shortName_; }
  void GetDescriptionText(MSTR& descText) override { descText = description_; }
  void GetCategoryText(MSTR& catText) override { catText = category_; }
  ActionTable* GetTable() override { return table_; }
  void SetTable(ActionTable* pTable) override { table_ = pTable; }

 private:
  ActionTable* table_;
  int id_;
  MSTR description_;
  MSTR shortName_;
  MSTR category_;
};

}  // namespace

// Delegates to the short constructor first, so the fields are set before operations are appended.
// The current and the default accelerators start as the same handle and can then be changed
// separately. A null pOps gives a table without operations, whatever numIds says.
ActionTable::ActionTable(ActionTableId id, ActionContextId contextId, const MSTR& name, HACCEL hDefaults, int numIds,
                         ActionDescription* pOps, HINSTANCE hInst)
    : ActionTable(id, contextId, name) {
  mhAccel = hDefaults;
  mhDefaultAccel = hDefaults;
  for (int i = 0; pOps != nullptr && i < numIds; ++i) AppendOperation(new DescribedAction(this, pOps[i], hInst));
}

ActionTable::ActionTable(ActionTableId id, ActionContextId contextId, const MSTR& name)
    : mId(id), mContextId(contextId), mName(name), mhAccel(nullptr), mhDefaultAccel(nullptr), mpCallback(nullptr) {}

ActionTable::~ActionTable() {
  // The table owns its operations; the callback and the accelerator handles are left alone.
  for (int i = 0; i < mOps.Count(); ++i) delete mOps[i];
}

HACCEL ActionTable::GetHAccel() { return mhAccel; }
void ActionTable::SetHAccel(HACCEL hAccel) { mhAccel = hAccel; }
HACCEL ActionTable::GetDefaultHAccel() { return mhDefaultAccel; }
void ActionTable::SetDefaultHAccel(HACCEL accel) { mhDefaultAccel = accel; }
MSTR& ActionTable::GetName() { return mName; }
ActionTableId ActionTable::GetId() { return mId; }
ActionContextId ActionTable::GetContextId() { return mContextId; }
ActionCallback* ActionTable::GetCallback() { return mpCallback; }
// The pointer is only stored: the table never deletes the callback, so it must outlive its use
// here or be cleared with null.
void ActionTable::SetCallback(ActionCallback* pCallback) { mpCallback = pCallback; }
int ActionTable::Count() { return mOps.Count(); }

ActionItem* ActionTable::operator[](int index) { return index >= 0 && index < mOps.Count() ? mOps[index] : nullptr; }

// Searches by command id, unlike operator[], which takes a position. With duplicate ids the
// operation appended first wins.
ActionItem* ActionTable::GetAction(int cmdId) {
  for (int i = 0; i < mOps.Count(); ++i) {
    if (mOps[i]->GetId() == cmdId) return mOps[i];
  }
  return nullptr;
}

void ActionTable::AppendOperation(ActionItem* pAction) {
  if (pAction == nullptr) return;
  // Takes ownership of the operation and points it back at this table, which is how a
  // DescribedAction reaches the callback.
  pAction->SetTable(this);
  mOps.Append(1, &pAction);
}

BOOL ActionTable::DeleteOperation(ActionItem* pAction) {
  for (int i = 0; i < mOps.Count(); ++i) {
    if (mOps[i] == pAction) {
      // Matched by address, not by id. The slot goes before the object does, so the destructor
      // can't delete it again, and the loop ends here because later entries have moved down. An
      // operation that isn't in the table stays the caller's.
      mOps.Delete(i, 1);
      delete pAction;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL ActionTable::GetButtonText(int cmdId, MSTR& buttonText) {
  ActionItem* item = GetAction(cmdId);
  // For an unknown id the caller's text stays as it was; the other text lookups below do the same.
  if (item == nullptr) return FALSE;
  item->GetButtonText(buttonText);
  return TRUE;
}

BOOL ActionTable::GetMenuText(int cmdId, MSTR& menuText) {
  ActionItem* item = GetAction(cmdId);
  if (item == nullptr) return FALSE;
  item->GetMenuText(menuText);
  return TRUE;
}

BOOL ActionTable::GetDescriptionText(int cmdId, MSTR& descText) {
  ActionItem* item = GetAction(cmdId);
  if (item == nullptr) return FALSE;
  item->GetDescriptionText(descText);
  return TRUE;
}

ActionCallback::ActionCallback() : mpTable(nullptr) {}
ActionCallback::~ActionCallback() = default;

BOOL ActionCallback::ExecuteAction(int id) {
  (void)id;
  // The base handles no command; DescribedAction hands this FALSE on to its caller.
  return FALSE;
}
