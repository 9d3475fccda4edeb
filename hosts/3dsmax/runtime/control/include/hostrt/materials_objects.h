// Control API of materials and texture maps: the Standard and Multi/Sub-Object materials,
// materials of any class described by parameter blocks, the bitmap texture and procedural maps
// (checker, gradient, noise), and the parameter block they are built from.
//
// The runtime owns what KeepMaterial and KeepTexmap are given until ResetMaterials; nodes,
// materials and blocks refer to them without owning them. Values are keyed over ticks (linear
// between keys, constant outside them; a value set without time holds for all time).
#pragma once

// Host SDK
#include "color.h"
#include "geom/matrix3.h"
#include "iparamb2.h"
#include "stdmat.h"

// Standard library
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hostrt {

// Class ids (part A; part B is 0) of the runtime's material and map classes.
constexpr ulong kMultiMaterialClass = 0x00000200;
constexpr ulong kCheckerClass = 0x00000210;
constexpr ulong kGradientClass = 0x00000270;
constexpr ulong kNoiseClass = 0x00000234;

// A concrete parameter block: parameters by id with their definitions and keyed values.
// Asking for an id the block lacks or for a value of another kind gives FALSE or a zero value.
class ParamBlock : public IParamBlock2 {
 public:
  explicit ParamBlock(BlockID id, std::wstring localName = std::wstring());
  ~ParamBlock() override;

  // Adds a parameter (in index order) of a ParamType or ParamType2 type; the internal name is also
  // the non-localized name. Refuses
  // an id that is already there (std::invalid_argument).
  ParamBlock& AddParam(ParamID id, const std::wstring& internalName, const std::wstring& localName, int type);
  // Values; t keys the value at a tick, the overloads without t hold it for all time. Setting a
  // parameter the block lacks throws std::invalid_argument naming the id.
  void SetFloat(ParamID id, float value);
  void SetFloat(ParamID id, TimeValue t, float value);
  void SetInt(ParamID id, int value);
  void SetColor(ParamID id, const Color& value);
  void SetColor(ParamID id, TimeValue t, const Color& value);
  void SetPoint3(ParamID id, const Point3& value);
  void SetPoint3(ParamID id, TimeValue t, const Point3& value);
  void SetTexmap(ParamID id, Texmap* map);
  void SetMtl(ParamID id, Mtl* mtl);
  void SetINode(ParamID id, INode* node);
  void SetStr(ParamID id, const std::wstring& text);

  // Host interface.
  BlockID ID() override { return id_; }
  const MCHAR* GetLocalName() override { return localName_.c_str(); }
  int NumParams() override { return static_cast<int>(params_.size()); }
#if MAX_RELEASE >= 24000
  MSTR GetLocalName(ParamID id, int tabIndex = -1, bool localized = true) override;
#else
  MSTR GetLocalName(ParamID id, int tabIndex = -1) override;
#endif
  ParamDef& GetParamDef(ParamID id) override;
  ParamID IndextoID(int i) override;
  int IDtoIndex(ParamID id) override;
  ParamType2 GetParameterType(ParamID id) override;

  BOOL GetValue(ParamID id, TimeValue t, float& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, int& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Point2& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Point3& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Point4& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Color& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, AColor& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, const MCHAR*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Mtl*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, PBBitmap*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, INode*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, ReferenceTarget*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, IParamBlock2*& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, Matrix3& v, Interval& ivalid, int tabIndex = 0) override;
  BOOL GetValue(ParamID id, TimeValue t, MaxSDK::AssetManagement::AssetUser& v, Interval& ivalid,
                int tabIndex = 0) override;

  Color GetColor(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  AColor GetAColor(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  Point3 GetPoint3(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  Point4 GetPoint4(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  int GetInt(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  float GetFloat(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  TimeValue GetTimeValue(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  const MCHAR* GetStr(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  Mtl* GetMtl(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  Texmap* GetTexmap(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  INode* GetINode(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  ReferenceTarget* GetReferenceTarget(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  IParamBlock2* GetParamBlock2(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  Matrix3 GetMatrix3(ParamID id, TimeValue t = 0, int tabIndex = 0) override;
  using IParamBlock2::GetFloat;
  using IParamBlock2::GetInt;
  using IParamBlock2::GetTexmap;

 private:
  struct Param;
  Param* Find(ParamID id);
  Param& Require(ParamID id, const char* call);

  BlockID id_;
  std::wstring localName_;
  std::vector<std::unique_ptr<Param>> params_;
  ParamDef none_;
};

// Materials own their parameter blocks; they refer to sub-materials and maps without owning them.
class StandardMaterial : public StdMat2 {
 public:
  explicit StandardMaterial(const std::wstring& name);
  ~StandardMaterial() override;

  // Keyed colours and levels (the overloads of the host interface set them at a tick).
  void SetDiffuse(const Color& c) { SetDiffuseKey(c, nullptr); }
  void SetSpecular(const Color& c) { SetSpecularKey(c, nullptr); }
  void SetShininessLevel(float v);
  void SetShinStrLevel(float v);
  // Puts map into slot id (ID_DI, ID_OP, ID_BU ...), enabled or not.
  void SetMap(int id, Texmap* map, bool enabled = true);

  // Host interface.
  int NumSubTexmaps() override { return STD_NUM_TEXMAPS; }
  Texmap* GetSubTexmap(int i) override;
  void SetSubTexmap(int i, Texmap* m) override;
  int SubTexmapOn(int i) override { return MapEnabled(i); }
#if MAX_RELEASE >= 24000
  MSTR GetSubTexmapSlotName(int i, bool localized = true) override;
#else
  MSTR GetSubTexmapSlotName(int i) override;
#endif
  Color GetAmbient(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetSpecular(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShininess(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShinStr(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetXParency(int mtlNum = 0, BOOL backFace = FALSE) override;
  void SetAmbient(Color c, TimeValue t) override;
  void SetDiffuse(Color c, TimeValue t) override;
  void SetSpecular(Color c, TimeValue t) override;
  void SetShininess(float v, TimeValue t) override;
  void EnableMap(int id, BOOL onoff) override;
  BOOL MapEnabled(int id) override;
  void SetShinStr(float v, TimeValue t) override;
  void SetOpacity(float v, TimeValue t) override;
  Color GetAmbient(TimeValue t) override;
  Color GetDiffuse(TimeValue t) override;
  Color GetSpecular(TimeValue t) override;
  float GetShininess(TimeValue t) override;
  float GetShinStr(TimeValue t) override;
  float GetOpacity(TimeValue t) override;
  MSTR GetMapName(int indx) override;

 private:
  struct Values;
  void SetDiffuseKey(const Color& c, const TimeValue* t);
  void SetSpecularKey(const Color& c, const TimeValue* t);
  std::unique_ptr<Values> values_;
};

// The Multi/Sub-Object material (class (0x200, 0)): a list of sub-materials, null entries allowed.
class MultiMaterial : public Mtl {
 public:
  explicit MultiMaterial(const std::wstring& name, std::vector<Mtl*> subs = {});
  ~MultiMaterial() override;

  Class_ID ClassID() override { return Class_ID(kMultiMaterialClass, 0); }
  int NumSubMtls() override { return static_cast<int>(subs_.size()); }
  Mtl* GetSubMtl(int i) override;
  void SetSubMtl(int i, Mtl* m) override;
  void SetNumSubMtls(int n);
  Color GetAmbient(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetSpecular(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShininess(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShinStr(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetXParency(int mtlNum = 0, BOOL backFace = FALSE) override;
  void SetAmbient(Color c, TimeValue t) override;
  void SetDiffuse(Color c, TimeValue t) override;
  void SetSpecular(Color c, TimeValue t) override;
  void SetShininess(float v, TimeValue t) override;

 private:
  std::vector<Mtl*> subs_;
};

// A material of any other class: generic colours, named sub-texture slots and parameter blocks.
// The Standard material's class (2, 0) is refused (std::invalid_argument): use StandardMaterial.
class ParamBlockMaterial : public Mtl {
 public:
  ParamBlockMaterial(const std::wstring& name, Class_ID classId);
  ~ParamBlockMaterial() override;

  // Takes the block over; a block of an id already there replaces it. Returns it.
  ParamBlock* AddParamBlock(std::unique_ptr<ParamBlock> block);
  // Appends a sub-texture slot; returns its index.
  int AddTexmapSlot(const std::wstring& slotName, Texmap* map, bool on = true);
  void SetColors(const Color& diffuse, const Color& specular, float shininess);

  Class_ID ClassID() override { return classId_; }
  int NumParamBlocks() override { return static_cast<int>(blocks_.size()); }
  IParamBlock2* GetParamBlock(int i) override;
  IParamBlock2* GetParamBlockByID(short id) override;
  int NumSubTexmaps() override { return static_cast<int>(slots_.size()); }
  Texmap* GetSubTexmap(int i) override;
  void SetSubTexmap(int i, Texmap* m) override;
  int SubTexmapOn(int i) override;
#if MAX_RELEASE >= 24000
  MSTR GetSubTexmapSlotName(int i, bool localized = true) override;
#else
  MSTR GetSubTexmapSlotName(int i) override;
#endif
  Color GetAmbient(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) override;
  Color GetSpecular(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShininess(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetShinStr(int mtlNum = 0, BOOL backFace = FALSE) override;
  float GetXParency(int mtlNum = 0, BOOL backFace = FALSE) override;
  void SetAmbient(Color c, TimeValue t) override;
  void SetDiffuse(Color c, TimeValue t) override;
  void SetSpecular(Color c, TimeValue t) override;
  void SetShininess(float v, TimeValue t) override;

 private:
  struct Slot {
    std::wstring name;
    Texmap* map = nullptr;
    bool on = true;
  };
  Class_ID classId_;
  std::vector<std::unique_ptr<ParamBlock>> blocks_;
  std::vector<Slot> slots_;
  Color diffuse_{0.5f, 0.5f, 0.5f};
  Color specular_{0.9f, 0.9f, 0.9f};
  float shininess_ = 0.25f;
};

// The bitmap texture (class (0x240, 0)): an image file, loaded (PNG) on the first GetBitmap.
class BitmapTexture : public BitmapTex {
 public:
  explicit BitmapTexture(const std::wstring& fileName, int mapChannel = 1);
  ~BitmapTexture() override;

  void SetMapChannel(int channel) { channel_ = channel; }
  void SetUVTransform(const Matrix3& tm) { uvTransform_ = tm; }

  void SetMapName(const MCHAR* name) override;
  const MCHAR* GetMapName() override { return fileName_.c_str(); }
  // The loaded image (kept until the texture goes), or null when the file cannot be read; the
  // reason is written to standard error once.
  Bitmap* GetBitmap(TimeValue t) override;
  int GetMapChannel() override { return channel_; }
  void GetUVTransform(Matrix3& uvtrans) override { uvtrans = uvTransform_; }
  void RenderBitmap(TimeValue t, Bitmap* bm, float scale3D = 1.0f, BOOL filter = FALSE) override;

 private:
  std::wstring fileName_;
  int channel_;
  Matrix3 uvTransform_;
  std::unique_ptr<Bitmap> bitmap_;
  bool loadTried_ = false;
};

// A procedural map of one of the kinds below; RenderBitmap paints its pattern. Colours are 0..1.
class ProceduralMap : public Texmap {
 public:
  enum Kind { kChecker, kGradient, kNoise };
  // Checker (class (0x210, 0)): first and second colour, tiling u and v.
  static std::unique_ptr<ProceduralMap> Checker(const std::wstring& name, const Color& first, const Color& second,
                                                float tilingU = 1.0f, float tilingV = 1.0f, int mapChannel = 1);
  // Gradient (class (0x270, 0)): top, middle and bottom colour with the middle's position (0..1).
  static std::unique_ptr<ProceduralMap> Gradient(const std::wstring& name, const Color& top, const Color& middle,
                                                 const Color& bottom, float middlePosition = 0.5f, int mapChannel = 1);
  // Noise (class (0x234, 0)): two colours, feature size in texture units, seed.
  static std::unique_ptr<ProceduralMap> Noise(const std::wstring& name, const Color& first, const Color& second,
                                              float size = 0.25f, unsigned seed = 1, int mapChannel = 1);
  ~ProceduralMap() override;

  Kind GetKind() const { return kind_; }
  // How many times RenderBitmap ran.
  int RenderCount() const { return renders_; }
  void SetMapChannel(int channel) { channel_ = channel; }

  Class_ID ClassID() override;
  int GetMapChannel() override { return channel_; }
  void RenderBitmap(TimeValue t, Bitmap* bm, float scale3D = 1.0f, BOOL filter = FALSE) override;

 private:
  ProceduralMap(Kind kind, const std::wstring& name, int mapChannel);
  Kind kind_;
  int channel_;
  Color colors_[3];
  float values_[2] = {1.0f, 1.0f};
  unsigned seed_ = 1;
  int renders_ = 0;
};

// Hand ownership to the runtime; return the object.
Mtl* KeepMaterialBase(std::unique_ptr<Mtl> material);
Texmap* KeepTexmapBase(std::unique_ptr<Texmap> map);
template <class T>
T* KeepMaterial(std::unique_ptr<T> material) {
  return static_cast<T*>(KeepMaterialBase(std::move(material)));
}
template <class T>
T* KeepTexmap(std::unique_ptr<T> map) {
  return static_cast<T*>(KeepTexmapBase(std::move(map)));
}
// Frees every kept material and texture map (nodes must not refer to them any more). ResetHost
// does the same once anything was kept.
void ResetMaterials();

}  // namespace hostrt
