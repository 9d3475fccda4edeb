// Plug-in classes and global utility plug-ins, as the host drives them.
#pragma once

#include "gup.h"
#include "plugapi.h"

namespace hostrt {

// Registers the descriptor as the host does after loading a library: the class becomes known to
// CreateInstance and each of its action tables (NumActionTables, GetActionTable) is registered
// with the action manager. False for null or a class registered already.
bool RegisterPluginClass(ClassDesc* desc);
// A new object of the class (ClassDesc::Create with loading FALSE).
void* CreatePluginObject(ClassDesc* desc);
// Starts a global utility plug-in; returns Start's result.
DWORD StartUtilityPlugin(GUP* gup);
void StopUtilityPlugin(GUP* gup);

}  // namespace hostrt
