// The runtime's materials: Standard, Multi/Sub-Object and parameter-block materials, and the
// store that owns materials and texture maps made through the control API.

// Own header
#include "hostrt/materials_objects.h"

// Project
#include "hostrt/reset.h"
#include "keyed.h"

// Standard library
#include <stdexcept>
#include <string>

namespace hostrt {

namespace {

// Slot names of the Standard material, by sub-texture id.
const wchar_t* const kStandardSlotNames[STD_NUM_TEXMAPS] = {
    L"Ambient Color", L"Diffuse Color", L"Specular Color", L"Glossiness", L"Specular Level", L"Self-Illumination",
    L"Opacity",       L"Filter Color",  L"Bump",           L"Reflection", L"Refraction",     L"Displacement",
};

bool InSlots(int i) { return i >= 0 && i < STD_NUM_TEXMAPS; }

// ResetHost frees the kept materials too, once anything was kept.
bool resetHandlerAdded = false;

void AddMaterialsResetHandler() {
  if (!resetHandlerAdded) {
    resetHandlerAdded = true;
    AddResetHandler([] { ResetMaterials(); });
  }
}

std::vector<std::unique_ptr<Mtl>>& KeptMaterials() {
  static std::vector<std::unique_ptr<Mtl>> kept;
  return kept;
}

std::vector<std::unique_ptr<Texmap>>& KeptTexmaps() {
  static std::vector<std::unique_ptr<Texmap>> kept;
  return kept;
}

}  // namespace

struct StandardMaterial::Values {
  Keyed<Color> ambient{Color(0.588f, 0.588f, 0.588f)};
  Keyed<Color> diffuse{Color(0.588f, 0.588f, 0.588f)};
  Keyed<Color> specular{Color(0.9f, 0.9f, 0.9f)};
  Keyed<float> shininess{0.1f};
  Keyed<float> shinStr{0.0f};
  Keyed<float> opacity{1.0f};
  Texmap* maps[STD_NUM_TEXMAPS] = {};
  bool enabled[STD_NUM_TEXMAPS] = {};
};

StandardMaterial::StandardMaterial(const std::wstring& name) : values_(std::make_unique<Values>()) {
  SetName(MSTR(name.c_str()));
}

StandardMaterial::~StandardMaterial() = default;

void StandardMaterial::SetDiffuseKey(const Color& c, const TimeValue* t) {
  t != nullptr ? values_->diffuse.SetKey(*t, c) : values_->diffuse.SetConstant(c);
}

void StandardMaterial::SetSpecularKey(const Color& c, const TimeValue* t) {
  t != nullptr ? values_->specular.SetKey(*t, c) : values_->specular.SetConstant(c);
}

void StandardMaterial::SetShininessLevel(float v) { values_->shininess.SetConstant(v); }

void StandardMaterial::SetShinStrLevel(float v) { values_->shinStr.SetConstant(v); }

void StandardMaterial::SetMap(int id, Texmap* map, bool enabled) {
  if (!InSlots(id)) {
    throw std::invalid_argument("StandardMaterial::SetMap: slot " + std::to_string(id) + " is outside 0.." +
                                std::to_string(STD_NUM_TEXMAPS - 1));
  }
  values_->maps[id] = map;
  values_->enabled[id] = enabled;
}

Texmap* StandardMaterial::GetSubTexmap(int i) { return InSlots(i) ? values_->maps[i] : nullptr; }

void StandardMaterial::SetSubTexmap(int i, Texmap* m) {
  if (InSlots(i)) {
    values_->maps[i] = m;
  }
}

#if MAX_RELEASE >= 24000
MSTR StandardMaterial::GetSubTexmapSlotName(int i, bool localized) {
  (void)localized;
#else
MSTR StandardMaterial::GetSubTexmapSlotName(int i) {
#endif
  return InSlots(i) ? MSTR(kStandardSlotNames[i]) : MSTR();
}

Color StandardMaterial::GetAmbient(int, BOOL) { return values_->ambient.Value(0); }
Color StandardMaterial::GetDiffuse(int, BOOL) { return values_->diffuse.Value(0); }
Color StandardMaterial::GetSpecular(int, BOOL) { return values_->specular.Value(0); }
float StandardMaterial::GetShininess(int, BOOL) { return values_->shininess.Value(0); }
float StandardMaterial::GetShinStr(int, BOOL) { return values_->shinStr.Value(0); }
float StandardMaterial::GetXParency(int, BOOL) { return 1.0f - values_->opacity.Value(0); }
void StandardMaterial::SetAmbient(Color c, TimeValue t) { values_->ambient.SetKey(t, c); }
void StandardMaterial::SetDiffuse(Color c, TimeValue t) { SetDiffuseKey(c, &t); }
void StandardMaterial::SetSpecular(Color c, TimeValue t) { SetSpecularKey(c, &t); }
void StandardMaterial::SetShininess(float v, TimeValue t) { values_->shininess.SetKey(t, v); }
void StandardMaterial::EnableMap(int id, BOOL onoff) {
  if (InSlots(id)) {
    values_->enabled[id] = onoff != FALSE;
  }
}
BOOL StandardMaterial::MapEnabled(int id) { return InSlots(id) && values_->enabled[id] ? TRUE : FALSE; }
void StandardMaterial::SetShinStr(float v, TimeValue t) { values_->shinStr.SetKey(t, v); }
void StandardMaterial::SetOpacity(float v, TimeValue t) { values_->opacity.SetKey(t, v); }
Color StandardMaterial::GetAmbient(TimeValue t) { return values_->ambient.Value(t); }
Color StandardMaterial::GetDiffuse(TimeValue t) { return values_->diffuse.Value(t); }
Color StandardMaterial::GetSpecular(TimeValue t) { return values_->specular.Value(t); }
float StandardMaterial::GetShininess(TimeValue t) { return values_->shininess.Value(t); }
float StandardMaterial::GetShinStr(TimeValue t) { return values_->shinStr.Value(t); }
float StandardMaterial::GetOpacity(TimeValue t) { return values_->opacity.Value(t); }
MSTR StandardMaterial::GetMapName(int indx) { return GetSubTexmapSlotName(indx); }

MultiMaterial::MultiMaterial(const std::wstring& name, std::vector<Mtl*> subs) : subs_(std::move(subs)) {
  SetName(MSTR(name.c_str()));
}

MultiMaterial::~MultiMaterial() = default;

Mtl* MultiMaterial::GetSubMtl(int i) {
  return i >= 0 && i < NumSubMtls() ? subs_[static_cast<std::size_t>(i)] : nullptr;
}

void MultiMaterial::SetSubMtl(int i, Mtl* m) {
  if (i >= 0 && i < NumSubMtls()) {
    subs_[static_cast<std::size_t>(i)] = m;
  }
}

void MultiMaterial::SetNumSubMtls(int n) { subs_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, nullptr); }

// The colours of a multi material are those of its first sub-material.
Color MultiMaterial::GetAmbient(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetAmbient(0, backFace) : Color(0.5f, 0.5f, 0.5f);
}
Color MultiMaterial::GetDiffuse(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetDiffuse(0, backFace) : Color(0.5f, 0.5f, 0.5f);
}
Color MultiMaterial::GetSpecular(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetSpecular(0, backFace) : Color(0.9f, 0.9f, 0.9f);
}
float MultiMaterial::GetShininess(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetShininess(0, backFace) : 0.25f;
}
float MultiMaterial::GetShinStr(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetShinStr(0, backFace) : 0.0f;
}
float MultiMaterial::GetXParency(int mtlNum, BOOL backFace) {
  Mtl* m = GetSubMtl(mtlNum);
  return m != nullptr ? m->GetXParency(0, backFace) : 0.0f;
}
void MultiMaterial::SetAmbient(Color, TimeValue) {}
void MultiMaterial::SetDiffuse(Color, TimeValue) {}
void MultiMaterial::SetSpecular(Color, TimeValue) {}
void MultiMaterial::SetShininess(float, TimeValue) {}

ParamBlockMaterial::ParamBlockMaterial(const std::wstring& name, Class_ID classId) : classId_(classId) {
  if (classId == Class_ID(DMTL_CLASS_ID, 0)) {
    throw std::invalid_argument("ParamBlockMaterial: class (2, 0) is the Standard material; use StandardMaterial");
  }
  SetName(MSTR(name.c_str()));
}

ParamBlockMaterial::~ParamBlockMaterial() = default;

ParamBlock* ParamBlockMaterial::AddParamBlock(std::unique_ptr<ParamBlock> block) {
  if (!block) {
    throw std::invalid_argument("ParamBlockMaterial::AddParamBlock: null block");
  }
  for (std::unique_ptr<ParamBlock>& present : blocks_) {
    if (present->ID() == block->ID()) {
      present = std::move(block);
      return present.get();
    }
  }
  blocks_.push_back(std::move(block));
  return blocks_.back().get();
}

int ParamBlockMaterial::AddTexmapSlot(const std::wstring& slotName, Texmap* map, bool on) {
  slots_.push_back(Slot{slotName, map, on});
  return static_cast<int>(slots_.size()) - 1;
}

void ParamBlockMaterial::SetColors(const Color& diffuse, const Color& specular, float shininess) {
  diffuse_ = diffuse;
  specular_ = specular;
  shininess_ = shininess;
}

IParamBlock2* ParamBlockMaterial::GetParamBlock(int i) {
  return i >= 0 && i < NumParamBlocks() ? blocks_[static_cast<std::size_t>(i)].get() : nullptr;
}

IParamBlock2* ParamBlockMaterial::GetParamBlockByID(short id) {
  for (std::unique_ptr<ParamBlock>& block : blocks_) {
    if (block->ID() == id) {
      return block.get();
    }
  }
  return nullptr;
}

Texmap* ParamBlockMaterial::GetSubTexmap(int i) {
  return i >= 0 && i < NumSubTexmaps() ? slots_[static_cast<std::size_t>(i)].map : nullptr;
}

void ParamBlockMaterial::SetSubTexmap(int i, Texmap* m) {
  if (i >= 0 && i < NumSubTexmaps()) {
    slots_[static_cast<std::size_t>(i)].map = m;
  }
}

int ParamBlockMaterial::SubTexmapOn(int i) {
  return i >= 0 && i < NumSubTexmaps() && slots_[static_cast<std::size_t>(i)].on ? 1 : 0;
}

#if MAX_RELEASE >= 24000
MSTR ParamBlockMaterial::GetSubTexmapSlotName(int i, bool localized) {
  (void)localized;
#else
MSTR ParamBlockMaterial::GetSubTexmapSlotName(int i) {
#endif
  return i >= 0 && i < NumSubTexmaps() ? MSTR(slots_[static_cast<std::size_t>(i)].name.c_str()) : MSTR();
}

Color ParamBlockMaterial::GetAmbient(int, BOOL) { return diffuse_; }
Color ParamBlockMaterial::GetDiffuse(int, BOOL) { return diffuse_; }
Color ParamBlockMaterial::GetSpecular(int, BOOL) { return specular_; }
float ParamBlockMaterial::GetShininess(int, BOOL) { return shininess_; }
float ParamBlockMaterial::GetShinStr(int, BOOL) { return 1.0f; }
float ParamBlockMaterial::GetXParency(int, BOOL) { return 0.0f; }
void ParamBlockMaterial::SetAmbient(Color, TimeValue) {}
void ParamBlockMaterial::SetDiffuse(Color c, TimeValue) { diffuse_ = c; }
void ParamBlockMaterial::SetSpecular(Color c, TimeValue) { specular_ = c; }
void ParamBlockMaterial::SetShininess(float v, TimeValue) { shininess_ = v; }

Mtl* KeepMaterialBase(std::unique_ptr<Mtl> material) {
  if (!material) {
    throw std::invalid_argument("KeepMaterial: null material");
  }
  AddMaterialsResetHandler();
  KeptMaterials().push_back(std::move(material));
  return KeptMaterials().back().get();
}

Texmap* KeepTexmapBase(std::unique_ptr<Texmap> map) {
  if (!map) {
    throw std::invalid_argument("KeepTexmap: null texture map");
  }
  AddMaterialsResetHandler();
  KeptTexmaps().push_back(std::move(map));
  return KeptTexmaps().back().get();
}

void ResetMaterials() {
  KeptMaterials().clear();
  KeptTexmaps().clear();
}

}  // namespace hostrt
