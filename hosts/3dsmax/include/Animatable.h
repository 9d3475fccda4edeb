// Animatable: the root of every host scene object (ids, sub-animatables, parameter blocks,
// custom attributes, handles).
#pragma once

#include "baseinterface.h"
#include "maxtypes.h"
#include "noncopyable.h"
#include "strclass.h"

class IParamBlock2;
class ICustAttribContainer;

class Animatable : public InterfaceServer, public MaxSDK::Util::Noncopyable {
 public:
  // Every animatable gets a handle, unique for the session, at construction.
  CoreExport Animatable();
  CoreExport virtual ~Animatable();

  CoreExport virtual SClass_ID SuperClassID() = 0;
  // Class_ID(0, 0) unless the class says otherwise.
  CoreExport virtual Class_ID ClassID();
#if MAX_RELEASE >= 24000
  virtual void GetClassName(MSTR& s, bool localized) const {
    (void)localized;
    s = MSTR();
  }
  virtual void GetClassName(MSTR& s) MAX_SEALED { GetClassName(s, true); }
  CoreExport MSTR ClassName(bool localized = true) const;
#else
  virtual void GetClassName(MSTR& s) { s = MSTR(); }
#endif
  virtual BOOL IsSubClassOf(Class_ID classID) { return classID == ClassID(); }

  virtual int NumSubs() { return 0; }
  virtual Animatable* SubAnim(int i) {
    (void)i;
    return nullptr;
  }
#if MAX_RELEASE >= 24000
  CoreExport virtual MSTR SubAnimName(int i, bool localized);
  virtual MSTR SubAnimName(int i) MAX_SEALED { return SubAnimName(i, true); }
#else
  CoreExport virtual MSTR SubAnimName(int i);
#endif

  virtual int NumParamBlocks() { return 0; }
  virtual IParamBlock2* GetParamBlock(int i) {
    (void)i;
    return nullptr;
  }
  virtual IParamBlock2* GetParamBlockByID(short id) {
    (void)id;
    return nullptr;
  }

  // The object's custom attributes, or null when it has none.
  CoreExport ICustAttribContainer* GetCustAttribContainer();
  // Gives the object an empty container when it has none.
  CoreExport void AllocCustAttribContainer();
  CoreExport void DeleteCustAttribContainer();

  // Frees the object; the default deletes it.
  CoreExport virtual void DeleteThis();

  // Handles: the same animatable always has the same handle; a handle of a deleted animatable
  // yields null.
  CoreExport static AnimHandle GetHandleByAnim(Animatable* anim);
  CoreExport static Animatable* GetAnimByHandle(AnimHandle handle);

 private:
  ICustAttribContainer* custAttribContainer_ = nullptr;
  AnimHandle handle_ = 0;
};
