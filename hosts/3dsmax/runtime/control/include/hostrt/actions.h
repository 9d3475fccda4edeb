// Running the operations of registered action tables as a user choosing them.
#pragma once

#include "actiontable.h"

#include <string>

namespace hostrt {

enum class ActionRun {
  Ran,           // the table's callback ran the operation
  NoSuchAction,  // no registered table or operation matches
  NoCallback     // the table is not activated with a callback
};

struct ActionResult {
  ActionRun run = ActionRun::NoSuchAction;
  BOOL result = FALSE;  // the callback's answer when it ran
};

// The operation cmdId of table tableId.
ActionResult RunAction(ActionTableId tableId, int cmdId);
// The first operation, over the tables in order of registration, whose description or short name
// (button text) equals name exactly.
ActionResult RunActionByName(const std::wstring& name);
// How often RegisterActionContext was called with contextId since the last reset.
int ActionContextRegistrations(ActionContextId contextId);

}  // namespace hostrt
