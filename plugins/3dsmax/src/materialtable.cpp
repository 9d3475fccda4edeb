// Own header
#include "materialtable.h"

// Project
#include "conversions.h"
#include "smartmaterial.h"
#include "textconversion.h"
#include "textures.h"

// Host SDK
#include <imtl.h>
#include <inode.h>
#include <iparamb2.h>
#include <mesh.h>
#include <stdmat.h>

// Standard library
#include <algorithm>
#include <cwchar>
#include <string>

namespace {

constexpr Class_ID kBlockMaterialClass(0x37BF3F2F, 0x7034695C);
constexpr Class_ID kParamNamedMaterialClass(0x3F2C5FAA, 0x750008BC);
constexpr Class_ID kStandardMaterialClass(DMTL_CLASS_ID, 0);
// Sub-texture slots and parameter blocks looked at per material.
constexpr int kSlotsLooked = 20;

// Exact, case-sensitive match. Only a may be null, since it comes from the host; b is a literal at
// every call.
bool SameName(const MCHAR* a, const MCHAR* b) { return a != nullptr && std::wcscmp(a, b) == 0; }

void SetSpecular(qel::SmartMaterial& material, const Color& c, float scale) {
  material.set_specular_color(c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

// -1 marks an id that no face has used yet. CreateMaterialTable tests for it, and a zero would
// read as slot 0.
MaterialTable::MaterialTable() { slotOfMatId.fill(-1); }

int MaterialTable::SlotOfMatId(std::uint32_t i) const { return i < kMaxMaterialSlots ? slotOfMatId[i] : -1; }

// The table keeps ownership. There can be fewer records than SlotCount(), because ids may share a
// material or go unused, so callers that loop up to SlotCount() must expect null. A slot of -1
// turns into a huge unsigned number and gives null too.
MaterialRecord* MaterialTable::Record(std::uint32_t slot) const {
  return slot < records.size() ? records[slot].get() : nullptr;
}

// Walks the faces and hands out slots in the order in which materials are first met. With
// sub-materials A, B, A and face ids 5, 0, 1, id 5 wraps to 2 and opens slot 0 for A, id 0 shares
// slot 0, and id 1 opens slot 1 for B; slotCount stays 3 while records holds two.
std::unique_ptr<MaterialTable> CreateMaterialTable(Mesh& mesh, INode* node, TimeValue time,
                                                   const std::wstring& sceneFile) {
  auto table = std::make_unique<MaterialTable>();
  Mtl* mtl = node->GetMtl();
  // n is 0 both for no material and for one without sub-materials; either case still gets one
  // slot, since the modulo below needs a divisor of at least 1.
  const int n = mtl != nullptr ? std::clamp(mtl->NumSubMtls(), 0, static_cast<int>(kMaxMaterialSlots)) : 0;
  table->slotCount = static_cast<std::uint32_t>(std::max(n, 1));
  // Once every reduced id has its slot, the remaining faces change nothing.
  std::uint32_t assigned = 0;
  for (int f = 0; f < mesh.getNumFaces() && assigned < table->slotCount; ++f) {
    const std::uint32_t id = table->slotCount == 1 ? 0 : mesh.faces[f].getMatID() % table->slotCount;
    if (table->slotOfMatId[id] >= 0) {
      continue;
    }
    // Counts ids, not records, so it goes up before the search for a shared material; otherwise
    // the loop's early end would not be reached when ids share one.
    ++assigned;
    Mtl* sub = n > 0 ? mtl->GetSubMtl(static_cast<int>(id)) : mtl;
    // Compares pointers, and null matches null: all ids without a sub-material share one empty
    // record, named after the first such id met.
    const auto same = std::find_if(table->records.begin(), table->records.end(),
                                   [sub](const std::unique_ptr<MaterialRecord>& r) { return r->mtl == sub; });
    if (same != table->records.end()) {
      table->slotOfMatId[id] = static_cast<int>(same - table->records.begin());
      continue;
    }
    table->records.push_back(std::make_unique<MaterialRecord>(time, sceneFile));
    MaterialRecord& record = *table->records.back();
    table->slotOfMatId[id] = static_cast<int>(table->records.size()) - 1;
    // Must be set for the search above to find this record again for a later id.
    record.mtl = sub;
    if (sub != nullptr) {
      ConvertMaterial(record, mesh, sub);
    } else {
      EmptyMaterial(record, node, static_cast<int>(id));
    }
  }
  return table;
}

// The renderer material has to exist before the branch, because the class-specific converters only
// write into record.material.
void ConvertMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl) {
  record.uvTransform.IdentityMatrix();
  record.material = std::make_shared<qel::SmartMaterial>(ToNarrow(mtl->GetName().data()));
  const Class_ID id = mtl->ClassID();
  if (id == kBlockMaterialClass) {
    ConvertBlockMaterial(record, mesh, mtl);
  } else if (id == kParamNamedMaterialClass) {
    // Reached by class id alone, like the block material; whatever matches no known class falls
    // through to the generic conversion.
    ConvertParamNamedMaterial(record, mesh, mtl);
  } else if (id == kStandardMaterialClass && dynamic_cast<StdMat*>(mtl) != nullptr) {
    // The cast is tested here because ConvertStandardMaterial uses its own cast without a null
    // check. A material with the standard class id that is no StdMat goes to the generic
    // conversion.
    ConvertStandardMaterial(record, mesh, mtl);
  } else {
    ConvertGenericMaterial(record, mesh, mtl);
  }
}

void EmptyMaterial(MaterialRecord& record, INode* node, int id) {
  // The lowest byte is red, then green, then blue: 0x00FF8000 gives r = 0, g = 128, b = 255, and
  // the name ends in "0:128:255".
  const DWORD w = node->GetWireColor();
  const int r = static_cast<int>(w & 0xFF);
  const int g = static_cast<int>((w >> 8) & 0xFF);
  const int b = static_cast<int>((w >> 16) & 0xFF);
  // Built as wide text and narrowed like every other name, so no character can fail a conversion.
  const MCHAR* nodeName = node->GetName();
  std::wstring name = std::wstring(nodeName != nullptr ? nodeName : L"") + L" - EmptyMaterial#" + std::to_wstring(id) +
                      L" : " + std::to_wstring(r) + L":" + std::to_wstring(g) + L":" + std::to_wstring(b);
  if (name.size() > kMaxEmptyMaterialName) {
    name.resize(kMaxEmptyMaterialName);
  }
  record.name = ToNarrow(name.c_str());
  record.material = std::make_shared<qel::SmartMaterial>(record.name);
  // Brings the 0..255 bytes to the 0..1 range, so 128 becomes about 0.5.
  record.material->set_diffuse_color(r / 255.0f, g / 255.0f, b / 255.0f);
}

// Call it through ConvertMaterial, which has created record.material and checked that mtl is a
// StdMat. Slots are recognised by name rather than by index.
void ConvertStandardMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl) {
  StdMat* standard = dynamic_cast<StdMat*>(mtl);
  const Color diffuse = standard->GetDiffuse(record.time);
  record.material->set_diffuse_color(diffuse.r, diffuse.g, diffuse.b);
  // The specular level (shininess strength) scales the highlight colour.
  SetSpecular(*record.material, standard->GetSpecular(record.time), standard->GetShinStr(record.time));
  for (int i = 0; i < kSlotsLooked; ++i) {
    const MSTR slotName = mtl->GetSubTexmapSlotName(i);
    Texmap* map = mtl->GetSubTexmap(i);
    if (!standard->MapEnabled(i)) {
      continue;
    }
    const MCHAR* name = slotName.data();
    if (SameName(name, L"Diffuse Color")) {
      ConvertTexture(record, mtl, mesh, map, kDiffuseTexture);
    } else if (SameName(name, L"Opacity")) {
      ConvertTexture(record, mtl, mesh, map, kOpacityTexture);
    } else if (SameName(name, L"Bump")) {
      ConvertTexture(record, mtl, mesh, map, kBumpTexture);
    } else if (SameName(name, L"Specular Color") || SameName(name, L"Specular Level")) {
      // Both slot names lead to the specular kind, so with both maps enabled ConvertTexture runs
      // twice for it, in slot order.
      ConvertTexture(record, mtl, mesh, map, kSpecularTexture);
    }
  }
}

// Uses only what the Mtl base class offers, so it works for any material class. A first pass
// searches the parameter blocks for bump settings by internal name, a second goes through the
// sub-texture slots by slot name.
void ConvertGenericMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl) {
  const Color diffuse = mtl->GetDiffuse(0, FALSE);
  record.material->set_diffuse_color(diffuse.r, diffuse.g, diffuse.b);
  SetSpecular(*record.material, mtl->GetSpecular(0, FALSE), mtl->GetShininess(0, FALSE));
  for (short blockId = 0; blockId < kSlotsLooked; ++blockId) {
    IParamBlock2* block = mtl->GetParamBlockByID(blockId);
    if (block == nullptr) {
      continue;
    }
    for (int index = 0; index < block->NumParams(); ++index) {
      // Parameter ids need not run from 0 without gaps, so the index is translated before the
      // block is asked for anything.
      const ParamID id = block->IndextoID(index);
      const ParamDef& def = block->GetParamDef(id);
      if (SameName(def.int_name, L"bump_map_amt")) {
        record.material->set_bump_height(block->GetFloat(id, 0));
      } else if (def.type == TYPE_TEXMAP && SameName(def.int_name, L"bump_map")) {
        ConvertTexture(record, mtl, mesh, block->GetTexmap(id, 0), kBumpTexture);
      }
    }
  }
  // A slot name is accepted with or without the trailing "Map"; a name that is not in the table is
  // passed over.
  struct SlotKind {
    const MCHAR* base;
    const MCHAR* withMap;
    int kind;
  };
  static constexpr SlotKind kSlotKinds[] = {
      {L"Diffuse Color", L"Diffuse Color Map", kDiffuseTexture},
      {L"Opacity", L"Opacity Map", kOpacityTexture},
      {L"Bump", L"Bump Map", kBumpTexture},
      {L"Specular", L"Specular Map", kSpecularTexture},
  };
  for (int i = 0; i < kSlotsLooked; ++i) {
    const MSTR slotName = mtl->GetSubTexmapSlotName(i);
    Texmap* map = mtl->GetSubTexmap(i);
    // Empty slots and maps that are switched off are left out before any name is compared.
    if (map == nullptr || !mtl->SubTexmapOn(i)) {
      continue;
    }
    for (const SlotKind& slot : kSlotKinds) {
      if (SameName(slotName.data(), slot.base) || SameName(slotName.data(), slot.withMap)) {
        ConvertTexture(record, mtl, mesh, map, slot.kind);
        break;
      }
    }
  }
}

// Reads bump height and textures from parameter block 0 and sets no colour itself. Without that
// block the material stays as ConvertMaterial created it.
void ConvertParamNamedMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl) {
  IParamBlock2* block = mtl->GetParamBlockByID(0);
  if (block == nullptr) {
    return;
  }
  for (int j = 0; j < block->NumParams(); ++j) {
    // The index itself serves as the parameter id here, unlike in ConvertGenericMaterial.
    const ParamID id = static_cast<ParamID>(j);
    const MSTR name = block->GetLocalName(id, -1);
    const ParamType2 type = block->GetParameterType(id);
    // Stands before the texture test because parameter 5 is read as a number, and the continue
    // below would skip it. A value of 10 gives a bump height of 0.5.
    if (j == 5) {
      record.material->set_bump_height(block->GetFloat(5, record.time) * 0.05f);
    }
    if (type != TYPE_TEXMAP) {
      continue;
    }
    Texmap* map = block->GetTexmap(id, 0);
    if (SameName(name.data(), L"texmap_bump")) {
      ConvertTexture(record, mtl, mesh, map, kBumpTexture);
    } else if (SameName(name.data(), L"texmap_diffuse_color")) {
      ConvertTexture(record, mtl, mesh, map, kDiffuseTexture);
    } else if (SameName(name.data(), L"texmap_specular_glossiness")) {
      ConvertTexture(record, mtl, mesh, map, kSpecularTexture);
    }
  }
}

// Addresses blocks and parameters by fixed number, not by name. The one colour read serves as both
// diffuse and specular colour.
void ConvertBlockMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl) {
  // Without the colour block the material keeps its default colours; the texture block is still read.
  if (IParamBlock2* colours = mtl->GetParamBlockByID(1)) {
    const Color c = colours->GetColor(1, record.time, 0);
    record.material->set_diffuse_color(c.r, c.g, c.b);
    record.material->set_specular_color(c.r, c.g, c.b);
  }
  IParamBlock2* maps = mtl->GetParamBlockByID(4);
  if (maps == nullptr) {
    return;
  }
  // A map is taken only when its switch, the parameter numbered 50 higher, is not zero: 150 goes
  // with map 100, 153 with map 103.
  if (maps->GetInt(150, 0) != 0) {
    ConvertTexture(record, mtl, mesh, maps->GetTexmap(100, 0), kDiffuseTexture);
  }
  if (maps->GetInt(153, 0) != 0) {
    ConvertTexture(record, mtl, mesh, maps->GetTexmap(103, 0), kBumpTexture);
  }
}
