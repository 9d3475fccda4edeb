// Registered plug-in classes, ClassDesc's own members, and the control API over them.
#include "plugin_registry.h"

#include "core_interface.h"
#include "hostrt/plugins.h"
#include "ifnpub.h"

#include <algorithm>

namespace hostrt {

bool PluginRegistry::Register(ClassDesc* desc) {
  if (desc == nullptr || Find(desc->SuperClassID(), desc->ClassID()) != nullptr) return false;
  descs_.push_back(desc);
  ActionManager& actions = CoreInterface::Instance().Actions();
  // Reached only for a newly added class, so a repeated registration cannot register its action
  // tables twice.
  for (int i = 0; i < desc->NumActionTables(); ++i) actions.RegisterActionTable(desc->GetActionTable(i));
  return true;
}

// Both ids must match, since the same class id may appear under another super class. The search is
// linear and returns null when nothing fits.
ClassDesc* PluginRegistry::Find(SClass_ID superID, Class_ID classID) const {
  auto found = std::find_if(descs_.begin(), descs_.end(),
                            [&](ClassDesc* d) { return d->SuperClassID() == superID && d->ClassID() == classID; });
  return found != descs_.end() ? *found : nullptr;
}

bool RegisterPluginClass(ClassDesc* desc) { return CoreInterface::Instance().Plugins().Register(desc); }

void* CreatePluginObject(ClassDesc* desc) { return desc != nullptr ? desc->Create(FALSE) : nullptr; }

// A null plug-in reports GUPRESULT_ABORT, so the caller sees it as a start that did not succeed.
DWORD StartUtilityPlugin(GUP* gup) { return gup != nullptr ? gup->Start() : GUPRESULT_ABORT; }

void StopUtilityPlugin(GUP* gup) {
  if (gup != nullptr) gup->Stop();
}

}  // namespace hostrt

// Null slots are skipped; the first interface with the id is returned, or null.
FPInterface* ClassDesc::GetInterface(Interface_ID id) {
  for (int i = 0; i < interfaces.Count(); ++i) {
    if (interfaces[i] != nullptr && interfaces[i]->GetID() == id) return interfaces[i];
  }
  return nullptr;
}

FPInterface* ClassDesc::GetInterface(const MCHAR* name) {
  // Published interfaces carry no descriptions here, so none is found by name.
  (void)name;
  return nullptr;
}

// The id is looked up first, so a second interface with the same id is ignored and the first stays
// in place. The list holds the pointer itself, so the interface must outlive its use here.
void ClassDesc::AddInterface(FPInterface* fpi) {
  if (fpi != nullptr && GetInterface(fpi->GetID()) == nullptr) interfaces.Append(1, &fpi);
}

// Creates through the registered descriptor; an unregistered class gives null.
void* CreateInstance(SClass_ID superID, Class_ID classID) {
  ClassDesc* desc = hostrt::CoreInterface::Instance().Plugins().Find(superID, classID);
  return desc != nullptr ? desc->Create(FALSE) : nullptr;
}
