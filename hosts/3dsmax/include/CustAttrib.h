// Custom attributes: named sets of parameters that scripts or plug-ins attach to objects.
#pragma once

#include "coreexp.h"
#include "plugapi.h"
#include "ref.h"

class CustAttrib : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return CUST_ATTRIB_CLASS_ID; }
#if MAX_RELEASE >= 24000
  virtual const MCHAR* GetName(bool localized) {
    (void)localized;
    return _M("Custom Attribute");
  }
  MAX_DEPRECATED virtual const MCHAR* GetName() MAX_SEALED { return GetName(true); }
#else
  virtual const MCHAR* GetName() { return _M("Custom Attribute"); }
#endif
};
