// Own header
#include "deformableexport.h"

// Project
#include "convertedobject.h"
#include "deformabletriangleanimation.h"
#include "diffuse.h"
#include "geometryfilter.h"
#include "materialtable.h"
#include "sceneexporter.h"
#include "scopeexit.h"
#include "slotmesh.h"
#include "smartmaterial.h"
#include "textconversion.h"
#include "triangleobject.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Host SDK
#include <inode.h>
#include <maxapi.h>
#include <mesh.h>
#include <object.h>
#include <plugapi.h>
#include <triobj.h>

// Standard library
#include <map>
#include <utility>

// False covers two cases: the node has not changed, or no frame gave a mesh. Without a wrapper the
// nodes are not written to a scene, yet their mesh files exist, because Export writes those
// itself.
bool SceneExporter::ExportDeformable(INode* node) {
  if (!IsChanged(node)) {
    return false;
  }
  DeformableExporter exporter(node, range, ip, options);
  // Not a constructor argument, so it has to be set before Export, which hands it to each frame's
  // material table.
  exporter.sceneFile = sceneFile;
  const std::vector<std::shared_ptr<qel::LightNode>> nodes = exporter.Export();
  if (wrapper) {
    for (const std::shared_ptr<qel::LightNode>& animated : nodes) {
      animated->write(*wrapper);
    }
  }
  return !nodes.empty();
}

DeformableExporter::DeformableExporter(INode* node, const AnimationRange& range, Interface* ip,
                                       std::shared_ptr<Qel::Options> options)
    : node(node), range(range), ip(ip), options(std::move(options)) {}

// Frames form the outer loop and slots the inner one, so the animations grow side by side in the
// map. Its ordered keys give the result its ascending slot order.
std::vector<std::shared_ptr<qel::LightNode>> DeformableExporter::Export() {
  std::map<int, std::shared_ptr<qel::DeformableTriangleAnimation>> slots;
  const std::string name = ToNarrow(node->GetName());
  const float duration = range.DurationSeconds<float>();
  int counter = 0;
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  WeldTable weldTable(0);
  // The triangle and uv arrays a node took from a frame as copies of its first frame's: the next
  // frame is built in them.
  SlotArrays spare;
  range.ForEachFrame([&](TimeValue t) {
    if (ip != nullptr && ip->GetCancel()) {
      return false;
    }
    // Runs on each way out of the frame below this point, so a skipped frame still uses up its
    // number: if the second of three frames has no mesh, the samples carry 0 and 2.
    ScopeExit nextFrame([&counter] { ++counter; });
    Object* object = node->EvalWorldState(t, TRUE).obj;
    if (object == nullptr || object->SuperClassID() != GEOMOBJECT_CLASS_ID) {
      return true;
    }
    const Class_ID classId = object->ClassID();
    if (IsFilteredGeometryClass(classId, options->bones)) {
      return true;
    }
    object = node->EvalWorldState(t, TRUE).obj;
    const Class_ID triClass(TRIOBJ_CLASS_ID, 0);
    if (object == nullptr || !object->CanConvertToType(triClass)) {
      return true;
    }
    // Must stay in scope until the slot loop ends: tri and mesh point into the converted object,
    // which is deleted with this holder if the conversion created it.
    const ConvertedObject converted(object, object->ConvertToType(t, triClass));
    TriObject* tri = dynamic_cast<TriObject*>(converted.get());
    if (tri == nullptr) {
      return true;
    }
    // Read in place: nothing here changes the mesh.
    Mesh& mesh = tri->GetMesh();
    if (mesh.getNumVerts() < 1 || mesh.getNumFaces() < 1) {
      return true;
    }
    std::unique_ptr<MaterialTable> table = CreateMaterialTable(mesh, node, t, sceneFile);
    // The frames share the storage of the normals and the weld lists.
    ComputeVertexNormals(mesh, pool, normals);
    // Sized anew for each frame, since the vertex count may differ from one frame to the next.
    weldTable.Reset(static_cast<std::uint32_t>(mesh.getNumVerts()));
    // Object space to world, then world to node space. With the node at x = 10 and an object
    // offset of z = 5, the first matrix moves by (10, 0, 5) and the inverse by (-10, 0, 0), which
    // leaves the offset (0, 0, 5).
    const Matrix3 transform = node->GetObjTMAfterWSM(t) * Inverse(node->GetNodeTM(t));
    for (std::uint32_t slot = 0; slot < table->SlotCount(); ++slot) {
      std::shared_ptr<qel::TriangleObject> slotMesh =
          BuildSlotMesh(mesh, static_cast<int>(slot), *table, weldTable, normals, transform, &spare);
      // BuildSlotMesh leaves its entries in the table; without this the next slot would start with
      // the vertices of this one.
      weldTable.Clear();
      // Slots are dense: a slot without faces in this frame ends the later slots too.
      if (!slotMesh) {
        break;
      }
      // A reference into the map: the first access inserts a null pointer, and the assignment
      // below fills that same entry.
      std::shared_ptr<qel::DeformableTriangleAnimation>& animated = slots[static_cast<int>(slot)];
      const bool created = !animated;
      if (created) {
        animated = std::make_shared<qel::DeformableTriangleAnimation>(name, 0.0f, duration, "", "3ds max");
      }
      animated->add_frame({slotMesh, counter});
      spare.triangles = animated->take_spare_triangles();
      spare.uvs = animated->take_spare_uvs();
      // Added once for each add_frame, so samples and timestamps stay paired even when frames are
      // skipped.
      animated->add_timestamp(range.TimeToMs(t));
      // The material comes from the first frame in which the slot has faces and is kept for the
      // whole animation.
      if (created) {
        if (MaterialRecord* record = table->Record(slot)) {
          animated->set_material(record->material);
        } else {
          animated->set_material(std::make_shared<qel::Diffuse>("PLACEHOLDER"));
        }
      }
    }
    return true;
  });
  std::vector<std::shared_ptr<qel::LightNode>> result;
  for (auto& entry : slots) {
    // Written only here, when sampling has ended and all samples of the slot are collected.
    entry.second->write_mesh_file();
    result.push_back(entry.second);
  }
  return result;
}

std::shared_ptr<qel::TriangleObject> DeformableExporter::BuildSlotMesh(Mesh& mesh, int slot, const MaterialTable& table,
                                                                       WeldTable& weldTable,
                                                                       const std::vector<VertexNormalSet>& normals,
                                                                       const Matrix3& transform, SlotArrays* storage) {
  auto slotMesh = std::make_shared<qel::TriangleObject>("temp");
  return WeldSlot(mesh, slot, table, weldTable, normals, transform, *slotMesh, storage) > 0 ? slotMesh : nullptr;
}
