// The material slots of one converted mesh: which host material each face uses, faces grouped by
// slot, and one renderer material per distinct host material, with the map channels its textures
// read their coordinates from.
#pragma once

// Host SDK
#include <geom/matrix3.h>
#include <maxtypes.h>

// Standard library
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel {
class SmartMaterial;
}
class INode;
class Mesh;
class Mtl;

// Texture kinds as ConvertTexture takes them.
enum TextureKind { kDiffuseTexture = 0, kBumpTexture = 1, kSpecularTexture = 2, kOpacityTexture = 3 };

// Most slots of one mesh.
constexpr std::uint32_t kMaxMaterialSlots = 128;
// Longest empty-material name, in characters; longer names are cut.
constexpr std::size_t kMaxEmptyMaterialName = 255;

struct MaterialRecord {
  // Indices of MaterialRecord::channel.
  enum Channel { kDiffuseChannel = 0, kOpacityChannel = 1, kBumpChannel = 2, kSpecularChannel = 3 };

  explicit MaterialRecord(TimeValue time, std::wstring sceneFile = std::wstring())
      : time(time), sceneFile(std::move(sceneFile)) {}

  bool HasDiffuseChannel() const { return channel[kDiffuseChannel] >= 0; }
  bool HasOpacityChannel() const { return channel[kOpacityChannel] >= 0; }
  bool HasBumpChannel() const { return channel[kBumpChannel] >= 0; }
  // The channel entry of a texture kind.
  static Channel ChannelOfKind(int kind);

  Matrix3 uvTransform;
  Mtl* mtl = nullptr;
  std::array<int, 4> channel{-1, -1, -1, -1};
  std::shared_ptr<qel::SmartMaterial> material;
  // The name of an empty material, at most kMaxEmptyMaterialName characters.
  std::string name;
  TimeValue time;
  // The chosen scene file (empty on the live road); without a renderer installation baked
  // textures go beside it.
  std::wstring sceneFile;
};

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
