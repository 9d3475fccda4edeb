// Interface servers: lookup of extension interfaces by id.
#include "baseinterface.h"

// Finds extension interfaces by id, with null meaning not found. The plain server knows none, a
// single interface answers only to its own id, and BaseInterfaceServer returns the first match in
// its list.
BaseInterface* InterfaceServer::GetInterface(Interface_ID id) {
  (void)id;
  return nullptr;
}

BaseInterface* BaseInterface::GetInterface(Interface_ID id) { return id == GetID() ? this : nullptr; }

BaseInterface* BaseInterfaceServer::GetInterface(Interface_ID id) {
  for (int i = 0; i < interfaces.Count(); ++i) {
    // Null entries are skipped here, but GetInterfaceAt hands them out as they are.
    if (interfaces[i] != nullptr && interfaces[i]->GetID() == id) return interfaces[i];
  }
  return nullptr;
}

int BaseInterfaceServer::NumInterfaces() const { return interfaces.Count(); }

BaseInterface* BaseInterfaceServer::GetInterfaceAt(int i) const {
  return i >= 0 && i < interfaces.Count() ? interfaces[i] : nullptr;
}

BaseInterfaceServer::~BaseInterfaceServer() = default;
