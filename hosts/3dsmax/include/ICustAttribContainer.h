// The container of an object's custom attributes, in the order they were added.
#pragma once

#include "ref.h"

class CustAttrib;

class ICustAttribContainer : public ReferenceTarget {
 public:
  virtual int GetNumCustAttribs() = 0;
  // The attribute at i, or null outside 0..GetNumCustAttribs()-1.
  virtual CustAttrib* GetCustAttrib(int i) = 0;
  // Appends an attribute; the container owns it from then on.
  virtual void AppendCustAttrib(CustAttrib* c) = 0;
  virtual void RemoveCustAttrib(int i) = 0;
};
