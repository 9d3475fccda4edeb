// Own header
#include "hostrt/materials_objects.h"

// Project
#include "keyed.h"

// Host SDK
#include <AssetManagement/AssetUser.h>

// Standard library
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace hostrt {

// One parameter with a separate member for each kind of value. Setters choose the member by the
// value they are given, and the GetValue overloads check def.type before reading one. Only number,
// point and color can be keyed; the rest hold one value for all time.
struct ParamBlock::Param {
  std::wstring internalName;
  std::wstring localName;
  ParamDef def;
  Keyed<float> number;
  Keyed<Point3> point;
  Keyed<Color> color;
  int integer = 0;
  std::wstring text;
  ReferenceTarget* reference = nullptr;
};

namespace {

// Types compared as numbers: the first types of ParamType stand in ParamType2 too.
bool IsNumberType(int type) {
  return type == TYPE_FLOAT || type == TYPE_ANGLE || type == TYPE_PCNT_FRAC || type == TYPE_WORLD ||
         type == TYPE_COLOR_CHANNEL;
}

bool IsIntType(int type) {
  // Booleans, times and indices share the one integer member, so each of these types is read
  // through the int overload.
  return type == TYPE_INT || type == TYPE_BOOL || type == TYPE_TIMEVALUE || type == TYPE_RADIOBTN_INDEX ||
         type == TYPE_INDEX;
}

bool IsColorType(int type) { return type == TYPE_RGBA || type == TYPE_FRGBA || type == TYPE_COLOR; }

bool IsReferenceType(int type) {
  // These types share the one reference member. Nodes are stored there through a cast, which is
  // why some readers treat TYPE_INODE apart.
  return type == TYPE_MTL || type == TYPE_TEXMAP || type == TYPE_INODE || type == TYPE_REFTARG;
}

// The value of a parameter at time t through the GetValue of its type, or `fallback` when the
// block has no such parameter of that type.
template <typename T>
T ValueOr(ParamBlock& block, ParamID id, TimeValue t, int tabIndex, T fallback) {
  Interval valid = FOREVER;
  block.GetValue(id, t, fallback, valid, tabIndex);
  return fallback;
}

}  // namespace

ParamBlock::ParamBlock(BlockID id, std::wstring localName) : id_(id), localName_(std::move(localName)) {
  // none_ is what GetParamDef returns for an unknown id: all fields zero, with TYPE_VOID as the
  // mark to test for.
  std::memset(&none_, 0, sizeof none_);
  none_.type = TYPE_VOID;
}

ParamBlock::~ParamBlock() = default;

ParamBlock& ParamBlock::AddParam(ParamID id, const std::wstring& internalName, const std::wstring& localName,
                                 int type) {
  // Ids must be unique, since Find returns the first match. The check comes before any change, so
  // a throw leaves the block as it was.
  if (Find(id) != nullptr) {
    throw std::invalid_argument("parameter block " + std::to_string(id_) + ": parameter id " + std::to_string(id) +
                                " is already there");
  }
  auto param = std::make_unique<Param>();
  param->internalName = internalName;
  param->localName = localName;
  // Fields not set below read as zero or null to callers of GetParamDef.
  std::memset(&param->def, 0, sizeof param->def);
  param->def.size = sizeof(ParamDef);
  param->def.ID = id;
  // The type comes in as int because its values may be from ParamType or ParamType2.
  param->def.type = static_cast<ParamType2>(type);
  params_.push_back(std::move(param));
  Param& added = *params_.back();
  // The names point into the parameter, which the block keeps at one address.
  added.def.int_name = added.internalName.c_str();
#if MAX_RELEASE >= 24000
  added.def.nonLocalized_name = added.internalName.c_str();
#endif
  // Returning the block lets calls be chained.
  return *this;
}

ParamBlock::Param* ParamBlock::Find(ParamID id) {
  const auto found =
      std::find_if(params_.begin(), params_.end(), [id](const std::unique_ptr<Param>& p) { return p->def.ID == id; });
  // Null for an unknown id; the getters turn that into FALSE or a default, while the setters go
  // through Require and throw.
  return found == params_.end() ? nullptr : found->get();
}

ParamBlock::Param& ParamBlock::Require(ParamID id, const char* call) {
  Param* param = Find(id);
  if (param == nullptr) {
    // Names the setter in the message, for example "ParamBlock::SetInt: block 3 has no parameter
    // 7".
    throw std::invalid_argument(std::string("ParamBlock::") + call + ": block " + std::to_string(id_) +
                                " has no parameter " + std::to_string(id));
  }
  return *param;
}

void ParamBlock::SetFloat(ParamID id, float value) { Require(id, "SetFloat").number.SetConstant(value); }
void ParamBlock::SetFloat(ParamID id, TimeValue t, float value) { Require(id, "SetFloat").number.SetKey(t, value); }
void ParamBlock::SetInt(ParamID id, int value) { Require(id, "SetInt").integer = value; }
void ParamBlock::SetColor(ParamID id, const Color& value) { Require(id, "SetColor").color.SetConstant(value); }
void ParamBlock::SetColor(ParamID id, TimeValue t, const Color& value) {
  Require(id, "SetColor").color.SetKey(t, value);
}
void ParamBlock::SetPoint3(ParamID id, const Point3& value) { Require(id, "SetPoint3").point.SetConstant(value); }
void ParamBlock::SetPoint3(ParamID id, TimeValue t, const Point3& value) {
  Require(id, "SetPoint3").point.SetKey(t, value);
}
void ParamBlock::SetTexmap(ParamID id, Texmap* map) { Require(id, "SetTexmap").reference = map; }
void ParamBlock::SetMtl(ParamID id, Mtl* mtl) { Require(id, "SetMtl").reference = mtl; }
void ParamBlock::SetINode(ParamID id, INode* node) {
  Require(id, "SetINode").reference = reinterpret_cast<ReferenceTarget*>(node);
}
void ParamBlock::SetStr(ParamID id, const std::wstring& text) { Require(id, "SetStr").text = text; }

#if MAX_RELEASE >= 24000
MSTR ParamBlock::GetLocalName(ParamID id, int tabIndex, bool localized) {
  (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr) {
    return MSTR();
  }
  return MSTR(localized ? param->localName.c_str() : param->internalName.c_str());
}
#else
MSTR ParamBlock::GetLocalName(ParamID id, int tabIndex) {
  (void)tabIndex;
  Param* param = Find(id);
  return param == nullptr ? MSTR() : MSTR(param->localName.c_str());
}
#endif

ParamDef& ParamBlock::GetParamDef(ParamID id) {
  Param* param = Find(id);
  // A known id gives a reference into the block itself, so writing to it changes the parameter.
  // Unknown ids all share none_.
  return param == nullptr ? none_ : param->def;
}

ParamID ParamBlock::IndextoID(int i) {
  // Indices follow the order of AddParam. After adding ids 5 and 2, index 0 gives 5 and index 2 is
  // out of range and gives ParamID(-1).
  return i >= 0 && i < NumParams() ? params_[static_cast<std::size_t>(i)]->def.ID : ParamID(-1);
}

// The reverse of IndextoID: with ids 5 and 2 added in that order, id 2 gives index 1, and an
// unknown id gives -1.
int ParamBlock::IDtoIndex(ParamID id) {
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (params_[i]->def.ID == id) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

ParamType2 ParamBlock::GetParameterType(ParamID id) {
  Param* param = Find(id);
  return param == nullptr ? TYPE_VOID : param->def.type;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, float& v, Interval& ivalid, int tabIndex) {
  (void)tabIndex;
  Param* param = Find(id);
  // On FALSE neither v nor the interval has been touched; the Get functions below rely on that for
  // their defaults. The same holds in the other overloads. tabIndex is ignored, as a parameter
  // holds a single value.
  if (param == nullptr || !IsNumberType(param->def.type)) return FALSE;
  v = param->number.Value(t, &ivalid);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, int& v, Interval& ivalid, int tabIndex) {
  (void)t;
  (void)ivalid;
  (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || !IsIntType(param->def.type)) return FALSE;
  // The value does not vary with time, so the interval is left as the caller passed it.
  v = param->integer;
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Point2& v, Interval& ivalid, int tabIndex) {
  (void)id, (void)t, (void)v, (void)ivalid, (void)tabIndex;
  // The block stores no Point2, so the request fails for every id. The other overloads that only
  // return FALSE work the same way.
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Point3& v, Interval& ivalid, int tabIndex) {
  (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr) return FALSE;
  if (static_cast<int>(param->def.type) == TYPE_POINT3) {
    v = param->point.Value(t, &ivalid);
    return TRUE;
  }
  // Colours can be read as points too, with red, green and blue as x, y and z. The reverse is
  // refused: the Color overload rejects TYPE_POINT3.
  if (IsColorType(param->def.type)) {
    v = Point3(param->color.Value(t, &ivalid));
    return TRUE;
  }
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Point4& v, Interval& ivalid, int tabIndex) {
  (void)id, (void)t, (void)v, (void)ivalid, (void)tabIndex;
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Color& v, Interval& ivalid, int tabIndex) {
  (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || !IsColorType(param->def.type)) return FALSE;
  v = param->color.Value(t, &ivalid);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, AColor& v, Interval& ivalid, int tabIndex) {
  Color c;
  // Goes through the Color overload, so type check, keys and validity are the same. The stored
  // colour has no alpha; the conversion supplies it.
  if (!GetValue(id, t, c, ivalid, tabIndex)) return FALSE;
  v = AColor(c);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, const MCHAR*& v, Interval& ivalid, int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || (param->def.type != TYPE_STRING && param->def.type != TYPE_FILENAME)) return FALSE;
  // Points into the parameter's own text, so the caller must not free it, and must not keep it
  // past the next SetStr or the life of the block.
  v = param->text.c_str();
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Mtl*& v, Interval& ivalid, int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || param->def.type != TYPE_MTL) return FALSE;
  // The downcast relies on the parameter holding what its declared type says, hence the exact type
  // check before it.
  v = static_cast<Mtl*>(param->reference);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& ivalid, int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || param->def.type != TYPE_TEXMAP) return FALSE;
  v = static_cast<Texmap*>(param->reference);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, PBBitmap*& v, Interval& ivalid, int tabIndex) {
  (void)id, (void)t, (void)v, (void)ivalid, (void)tabIndex;
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, INode*& v, Interval& ivalid, int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || param->def.type != TYPE_INODE) return FALSE;
  // Undoes the cast made in SetINode, the only way a node pointer may be read back.
  v = reinterpret_cast<INode*>(param->reference);
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, ReferenceTarget*& v, Interval& ivalid, int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  // Nodes are refused although they use the same member, because that pointer is an INode behind a
  // cast and would be misused as a ReferenceTarget.
  if (param == nullptr || !IsReferenceType(param->def.type) || param->def.type == TYPE_INODE) return FALSE;
  v = param->reference;
  return TRUE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, IParamBlock2*& v, Interval& ivalid, int tabIndex) {
  (void)id, (void)t, (void)v, (void)ivalid, (void)tabIndex;
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, Matrix3& v, Interval& ivalid, int tabIndex) {
  (void)id, (void)t, (void)v, (void)ivalid, (void)tabIndex;
  return FALSE;
}

BOOL ParamBlock::GetValue(ParamID id, TimeValue t, MaxSDK::AssetManagement::AssetUser& v, Interval& ivalid,
                          int tabIndex) {
  (void)t, (void)ivalid, (void)tabIndex;
  Param* param = Find(id);
  if (param == nullptr || param->def.type != TYPE_FILENAME) return FALSE;
  // Built from the stored text on each call. Plain TYPE_STRING parameters are refused here, though
  // their text can be read as a string.
  v = MaxSDK::AssetManagement::AssetUser(MSTR(param->text.c_str()), MaxSDK::AssetManagement::kOtherAsset);
  return TRUE;
}

Color ParamBlock::GetColor(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<Color>(*this, id, t, tabIndex, Color(0.0f, 0.0f, 0.0f));
}

AColor ParamBlock::GetAColor(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<AColor>(*this, id, t, tabIndex, AColor(0.0f, 0.0f, 0.0f, 0.0f));
}

Point3 ParamBlock::GetPoint3(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<Point3>(*this, id, t, tabIndex, Point3(0.0f, 0.0f, 0.0f));
}

Point4 ParamBlock::GetPoint4(ParamID id, TimeValue t, int tabIndex) {
  (void)id, (void)t, (void)tabIndex;
  return Point4();
}

int ParamBlock::GetInt(ParamID id, TimeValue t, int tabIndex) { return ValueOr<int>(*this, id, t, tabIndex, 0); }

float ParamBlock::GetFloat(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<float>(*this, id, t, tabIndex, 0.0f);
}

// Times are kept as integers, so a TYPE_TIMEVALUE parameter is read by GetInt and a failed read
// gives time 0.
TimeValue ParamBlock::GetTimeValue(ParamID id, TimeValue t, int tabIndex) { return GetInt(id, t, tabIndex); }

const MCHAR* ParamBlock::GetStr(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<const MCHAR*>(*this, id, t, tabIndex, nullptr);
}

Mtl* ParamBlock::GetMtl(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<Mtl*>(*this, id, t, tabIndex, nullptr);
}

Texmap* ParamBlock::GetTexmap(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<Texmap*>(*this, id, t, tabIndex, nullptr);
}

INode* ParamBlock::GetINode(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<INode*>(*this, id, t, tabIndex, nullptr);
}

ReferenceTarget* ParamBlock::GetReferenceTarget(ParamID id, TimeValue t, int tabIndex) {
  return ValueOr<ReferenceTarget*>(*this, id, t, tabIndex, nullptr);
}

IParamBlock2* ParamBlock::GetParamBlock2(ParamID id, TimeValue t, int tabIndex) {
  (void)id, (void)t, (void)tabIndex;
  return nullptr;
}

Matrix3 ParamBlock::GetMatrix3(ParamID id, TimeValue t, int tabIndex) {
  (void)id, (void)t, (void)tabIndex;
  // Matrices are not stored, so every id gives a default-constructed one, whatever the parameter's
  // type.
  return Matrix3();
}

}  // namespace hostrt
