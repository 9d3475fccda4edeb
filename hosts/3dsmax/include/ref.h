// References between scene objects: ReferenceMaker and ReferenceTarget.
#pragma once

#include "Animatable.h"

enum RefResult { REF_FAIL = 0, REF_SUCCEED = 1, REF_DONTCARE = 2, REF_STOP = 3, REF_INVALID = 4 };

class ReferenceTarget;
typedef ReferenceTarget* RefTargetHandle;
class ReferenceMaker;
typedef ReferenceMaker* RefMakerHandle;

class ReferenceMaker : public Animatable {
 public:
  // Drops the object's references and frees it (DeleteThis). Not virtual.
  CoreExport void DeleteMe();

  virtual int NumRefs() { return 0; }
  virtual RefTargetHandle GetReference(int i) {
    (void)i;
    return nullptr;
  }

 protected:
  virtual void SetReference(int i, RefTargetHandle rtarg) {
    (void)i;
    (void)rtarg;
  }
};

class ReferenceTarget : public ReferenceMaker {
 public:
  virtual BOOL IsRefTarget() { return TRUE; }
};
