// Function-published interfaces: the bases through which host services and plug-in objects
// expose operations by id.
#pragma once

#include "baseinterface.h"
#include "maxtypes.h"

class FPInterfaceDesc;

// A value passed to or returned from a published function or a script.
class FPValue : public MaxHeapOperators {
 public:
  // Kinds of value held; only the plain kinds are used here.
  enum Type { TYPE_VOID = -1, TYPE_FLOAT_VALUE = 0, TYPE_INT_VALUE = 1, TYPE_BOOL_VALUE = 4, TYPE_STRING_VALUE = 8 };
  int type = TYPE_VOID;
  union {
    int i;
    float f;
    const MCHAR* s;
    void* ptr;
  };
  FPValue() : ptr(nullptr) {}
  ~FPValue() { Free(); }
  FPValue(const FPValue&) = delete;
  FPValue& operator=(const FPValue&) = delete;
  // Releases what the value owns (the text of a string) and makes it void.
  void Free() {
    if (type == TYPE_STRING_VALUE) delete[] s;
    type = TYPE_VOID;
    ptr = nullptr;
  }
};

class FPInterface : public BaseInterface {
 public:
  // The interface's description; the stand-in publishes none.
  virtual FPInterfaceDesc* GetDesc() { return nullptr; }
};

// An interface that a plug-in object inherits to publish its own functions.
class FPMixinInterface : public FPInterface {
 public:
  LifetimeType LifetimeControl() override { return noRelease; }
};

// A process-wide service interface, obtained by id from the core.
class FPStaticInterface : public FPInterface {};
