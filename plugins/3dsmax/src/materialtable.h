// The material slots of one converted mesh: which host material each face uses, faces grouped by
// slot, and one renderer material per distinct host material, with the map channels its textures
// read their coordinates from.
#pragma once

// Project
#include "materialrecord.h"

// Host SDK
#include <maxtypes.h>

// Standard library
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INode;
class Mesh;
class Mtl;

// Most slots of one mesh.
constexpr std::uint32_t kMaxMaterialSlots = 128;

class MaterialTable {
 public:
  MaterialTable();

  std::uint32_t SlotCount() const { return slotCount; }
  // The slot of a reduced material id; -1 when unassigned or i is not below kMaxMaterialSlots.
  int SlotOfMatId(std::uint32_t i) const;
  // The record of a slot, or null for a slot that does not exist.
  MaterialRecord* Record(std::uint32_t slot) const;

  std::uint32_t slotCount = 1;
  std::array<int, kMaxMaterialSlots> slotOfMatId;
  std::vector<std::unique_ptr<MaterialRecord>> records;
};

// Groups the mesh's faces by the node's material (its sub-materials when it has some, at most
// kMaxMaterialSlots) and converts every distinct material once. sceneFile is the chosen scene
// file, empty on the live road (see TexturesFolder).
std::unique_ptr<MaterialTable> CreateMaterialTable(Mesh& mesh, INode* node, TimeValue time,
                                                   const std::wstring& sceneFile);

// The record's material from a present host material, by the material's class.
void ConvertMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl);
// The record's material for a slot without host material: named after the node and the id,
// coloured with the node's wire colour.
void EmptyMaterial(MaterialRecord& record, INode* node, int id);
void ConvertStandardMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl);
void ConvertGenericMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl);
void ConvertParamNamedMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl);
void ConvertBlockMaterial(MaterialRecord& record, Mesh& mesh, Mtl* mtl);
