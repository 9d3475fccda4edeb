// Parameter blocks (version 2): a block of parameters by id, each with a definition (internal name,
// type), a local (display) name and values that may vary over time.
//
// Asked for a parameter id the block lacks, or a value of another type, the getters return FALSE
// or a zero value (null for maps and materials).
#pragma once

#include "color.h"
#include "geom/matrix3.h"
#include "geom/point2.h"
#include "geom/point3.h"
#include "geom/point4.h"
#include "interval.h"
#include "iparamb2Typedefs.h"
#include "paramtype.h"
#include "ref.h"
#include "strclass.h"

// Gives plug-in code its view of a parameter block: definitions that describe the parameters, and
// time-dependent access to their values. A caller names a parameter by id, passes a time and,
// where needed, an element index; a walk over a whole block counts positions up to NumParams and
// turns them into ids with IndextoID first. ParamDef describes one parameter and embeds raw
// PB2Value entries, whose meaning depends on the parameter's type. IParamBlock2 is abstract apart
// from a few inline helpers, which forward to the GetValue overloads.
class Mtl;
class Texmap;
class INode;
class PBBitmap;
class ParamDimension;
class PBValidator;
class PBAccessor;
class IParamBlock2;

namespace MaxSDK {
namespace AssetManagement {
class AssetUser;
}
}  // namespace MaxSDK

// plugapi.h defines the same macro. The repetition is legal as long as both replacement texts are
// identical, so change the two together.
#define PARAMETER_BLOCK2_CLASS_ID 0x00000082

// One value of a parameter definition (default, range ends).
struct PB2Value : public MaxHeapOperators {
  // The members share one storage and nothing in the struct records which was written last, so the
  // reader must know the type from elsewhere. Copying a PB2Value copies the address held in a
  // pointer member, not the Point3, Matrix3 or text behind it.
  union {
    int i;
    float f;
    Point3* p;
    Point4* p4;
    TimeValue t;
    MCHAR* s;
    PBBitmap* bm;
    ReferenceTarget* r;
    Matrix3* m;
    void* ptr;
  };
  BYTE flags;
};

// The layout depends on MAX_RELEASE: from 24000 on, nonLocalized_name sits before type and shifts
// the fields after it. Code that exchanges a ParamDef must therefore be built for the same side of
// that limit. The fields have no initialisers, so a plain local ParamDef starts with indeterminate
// values.
struct ParamDef : public MaxHeapOperators {
  DWORD size;
  ParamID ID;
  const MCHAR* int_name;
#if MAX_RELEASE >= 24000
  const MCHAR* nonLocalized_name;
#endif
  ParamType2 type;
  ULONGLONG flags;
  // A string resource id stored as an integer, not a text; the display text comes from
  // GetLocalName.
  StringResID local_name;
  ParamDimension* dim;
  PB2Value def;
  PB2Value ms_def;
  PB2Value cur_def;
  int description;
  PB2Value range_low;
  PB2Value range_high;
  PBValidator* validator;
  PBAccessor* accessor;
};

class IParamBlock2 : public ReferenceTarget {
 public:
  virtual BlockID ID() = 0;
  // The block's name.
  virtual const MCHAR* GetLocalName() = 0;
  virtual int NumParams() = 0;
#if MAX_RELEASE >= 24000
  // The localized flag follows tabIndex, so passing it means spelling out the index too, as in
  // GetLocalName(id, -1, false). The MSTR is returned by value: keep the object itself, because a
  // character pointer taken from the temporary dies with it.
  virtual MSTR GetLocalName(ParamID id, int tabIndex = -1, bool localized = true) = 0;
#else
  virtual MSTR GetLocalName(ParamID id, int tabIndex = -1) = 0;
#endif
  // Returns a reference, so a write through it reaches the definition and not a copy. A reference
  // cannot report a missing parameter; take the id from IndextoID.
  virtual ParamDef& GetParamDef(ParamID id) = 0;
  virtual ParamID IndextoID(int i) = 0;
  virtual int IDtoIndex(ParamID id) = 0;
  virtual ParamType2 GetParameterType(ParamID id) = 0;

  // The declared type of v picks the overload. Because v is a non-const reference, no conversion
  // takes place: reading a float parameter into an int variable selects the int overload and
  // yields FALSE.
  virtual BOOL GetValue(ParamID id, TimeValue t, float& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, int& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Point2& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Point3& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Point4& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Color& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, AColor& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, const MCHAR*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Mtl*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, PBBitmap*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, INode*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, ReferenceTarget*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, IParamBlock2*& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, Matrix3& v, Interval& ivalid, int tabIndex = 0) = 0;
  virtual BOOL GetValue(ParamID id, TimeValue t, MaxSDK::AssetManagement::AssetUser& v, Interval& ivalid,
                        int tabIndex = 0) = 0;

  // These getters have no success flag, so a zero may be a stored value or the answer for a
  // missing id or wrong type; use GetValue where that matters. Leaving out t reads at tick 0, not
  // at the current time.
  virtual Color GetColor(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual AColor GetAColor(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual Point3 GetPoint3(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual Point4 GetPoint4(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual int GetInt(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual float GetFloat(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  // TimeValue is an alias of int, so GetValue cannot have a separate overload for times. The
  // result is in ticks: 2400 is half a second.
  virtual TimeValue GetTimeValue(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual const MCHAR* GetStr(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual Mtl* GetMtl(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual Texmap* GetTexmap(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual INode* GetINode(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual ReferenceTarget* GetReferenceTarget(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual IParamBlock2* GetParamBlock2(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;
  virtual Matrix3 GetMatrix3(ParamID id, TimeValue t = 0, int tabIndex = 0) = 0;

#if MAX_RELEASE >= 25000
  // The same values with their validity.
  int GetInt(ParamID id, TimeValue t, Interval& validity, int tabIndex = 0) {
    // The BOOL of GetValue is dropped, so v needs a defined start: a call that leaves it untouched
    // returns 0.
    int v = 0;
    GetValue(id, t, v, validity, tabIndex);
    return v;
  }
  float GetFloat(ParamID id, TimeValue t, Interval& validity, int tabIndex = 0) {
    float v = 0.0f;
    GetValue(id, t, v, validity, tabIndex);
    return v;
  }
  Texmap* GetTexmap(ParamID id, TimeValue t, Interval& validity, int tabIndex = 0) {
    // The pointer's exact type selects the Texmap overload, and null is what remains when GetValue
    // writes nothing.
    Texmap* v = nullptr;
    GetValue(id, t, v, validity, tabIndex);
    return v;
  }
#endif

  SClass_ID SuperClassID() override { return PARAMETER_BLOCK2_CLASS_ID; }
};
