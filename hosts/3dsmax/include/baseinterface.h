// Interfaces that objects hand out by id: BaseInterface, and the servers that hold them.
#pragma once

#include "maxtypes.h"
#include "tab.h"

class BaseInterface;
class InterfaceNotifyCallback;

// How long an interface lives once handed out.
enum LifetimeType { noRelease, immediateRelease, wantsRelease, serverControlled };

class InterfaceServer : public MaxHeapOperators {
 public:
  virtual ~InterfaceServer() = default;
  // The interface with this id, or null.
  UtilExport virtual BaseInterface* GetInterface(Interface_ID id);
};

class BaseInterface : public InterfaceServer {
 public:
  virtual ~BaseInterface() = default;
  UtilExport BaseInterface* GetInterface(Interface_ID id) override;
  virtual Interface_ID GetID() { return Interface_ID(0, 0); }
  virtual LifetimeType LifetimeControl() { return noRelease; }
  virtual bool RegisterNotifyCallback(InterfaceNotifyCallback* incb) { return incb == nullptr; }
  virtual void UnRegisterNotifyCallback(InterfaceNotifyCallback* incb) { (void)incb; }
  virtual BaseInterface* AcquireInterface() { return this; }
  virtual void ReleaseInterface() {}
  virtual void DeleteInterface() {}
  virtual BaseInterface* CloneInterface(void* remapDir = nullptr) {
    (void)remapDir;
    return nullptr;
  }
};

// A server that keeps a table of extension interfaces.
class BaseInterfaceServer : public InterfaceServer {
 public:
  UtilExport BaseInterface* GetInterface(Interface_ID id) override;
  UtilExport virtual int NumInterfaces() const;
  UtilExport virtual BaseInterface* GetInterfaceAt(int i) const;
  UtilExport virtual ~BaseInterfaceServer();

 protected:
  Tab<BaseInterface*> interfaces;
};
