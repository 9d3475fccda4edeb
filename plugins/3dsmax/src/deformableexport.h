// The vertex-animated mesh export: a node's mesh sampled once per frame of the range, each sample
// welded per material slot, the samples of a slot collected in one vertex-animated mesh node.
#pragma once

// Project
#include "conversions.h"
#include "options.h"

// Standard library
#include <memory>
#include <string>
#include <vector>

namespace qel {
class LightNode;
class TriangleObject;
}  // namespace qel
class INode;
class Interface;
class MaterialTable;
class Matrix3;
class Mesh;
class VertexNormalSet;
class WeldTable;
struct SlotArrays;

class DeformableExporter {
 public:
  DeformableExporter(INode* node, const AnimationRange& range, Interface* ip, std::shared_ptr<Qel::Options> options);

  // One node per material slot that had faces in at least one sampled frame, in ascending slot
  // order, each with its mesh file written. Stops sampling at the host's cancel flag and still
  // returns what was sampled.
  std::vector<std::shared_ptr<qel::LightNode>> Export();

  // The welded mesh of one slot, named "temp", or null when no material id maps to the slot or the
  // slot has no faces. The weld table is left filled for the caller to clear. With storage, the
  // mesh's arrays are built in the storage's vectors (see WeldSlot).
  static std::shared_ptr<qel::TriangleObject> BuildSlotMesh(Mesh& mesh, int slot, const MaterialTable& table,
                                                            WeldTable& weldTable,
                                                            const std::vector<VertexNormalSet>& normals,
                                                            const Matrix3& transform, SlotArrays* storage = nullptr);

  // The chosen scene file, where textures are baked without a renderer installation (empty on the
  // live road).
  std::wstring sceneFile;

 private:
  INode* node;
  AnimationRange range;
  Interface* ip;
  std::shared_ptr<Qel::Options> options;
};
