// Own header
#include "nyvexpclassdesc.h"

// Project
#include "nyvexp.h"
#include "nyvexport_main.h"
#include "resource.h"

// Host SDK
#include <GetCOREInterface.h>
#include <maxapi.h>

namespace {

// Command id, description, short name and category string ids, in the table's order.
ActionDescription kActions[] = {
    {kCommandRender, IDS_RENDER, IDS_RENDER, 0},
    {kCommandUpdate, IDS_UPDATE, IDS_UPDATE, 0},
    {kCommandExport, IDS_EXPORT, IDS_EXPORT, 0},
    {kCommandExportAnimation, IDS_EXPORT_ANIMATION, IDS_EXPORT_ANIMATION, 0},
    {kCommandSettings, IDS_SETTINGS, IDS_SETTINGS, 0},
};

// The single descriptor of the module. GetNYVExpDesc hands out its address, so the action table it
// caches is shared by all callers.
NYVExpClassDesc NYVExpDesc;

}  // namespace

int NYVExpClassDesc::IsPublic() { return 1; }

// Each call allocates a new object, and NYVExp::DeleteThis does not free it.
void* NYVExpClassDesc::Create(BOOL) { return new NYVExp(); }

const MCHAR* NYVExpClassDesc::ClassName() { return GetString(IDS_CLASS_NAME); }

#if MAX_RELEASE >= 24000
const MCHAR* NYVExpClassDesc::NonLocalizedClassName() { return ClassName(); }
#endif

SClass_ID NYVExpClassDesc::SuperClassID() { return GUP_CLASS_ID; }

Class_ID NYVExpClassDesc::ClassID() { return NYVEXP_CLASS_ID; }

const MCHAR* NYVExpClassDesc::Category() { return GetString(IDS_CATEGORY); }

int NYVExpClassDesc::NumActionTables() { return 1; }

// Builds the table on the first call and returns the same one after that, so the action context is
// registered only once. The index is ignored because there is a single table.
ActionTable* NYVExpClassDesc::GetActionTable(int) {
  if (actionTable != nullptr) return actionTable;
  const MSTR name = GetString(IDS_MENU_NAME);
  // The entry count comes from the array itself, so a new row in kActions is picked up here;
  // showing it in the menu also takes an entry in kMenuCommands.
  actionTable = new ActionTable(kNYVExpActionTableId, kNYVExpActionContextId, name, nullptr,
                                static_cast<int>(sizeof kActions / sizeof kActions[0]), kActions, hInstance);
  GetCOREInterface()->GetActionManager()->RegisterActionContext(kNYVExpActionContextId, name.data());
  return actionTable;
}

ClassDesc* GetNYVExpDesc() { return &NYVExpDesc; }
