// The static mesh conversion of the scene exporter: one triangle object per material slot.

// Own header
#include "sceneexporter.h"

// Project
#include "conversions.h"
#include "convertedobject.h"
#include "geometryfilter.h"
#include "materialtable.h"
#include "meshscratch.h"
#include "slotmesh.h"
#include "textconversion.h"
#include "triangleobject.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Host SDK
#include <inode.h>
#include <mesh.h>
#include <object.h>
#include <plugapi.h>
#include <triobj.h>

bool SceneExporter::ExportMesh(INode* node) {
  if (!IsChanged(node)) {
    return false;
  }
  const TimeValue time = range.time;
  Object* object = node->EvalWorldState(time, TRUE).obj;
  if (object == nullptr || object->SuperClassID() != GEOMOBJECT_CLASS_ID) {
    return false;
  }
  // Filtered objects still enlarge the scene bounds.
  Box3 box;
  object->GetWorldBoundBox(time, node, nullptr, box);
  sceneBounds += box;
  const Class_ID classId = object->ClassID();
  if (IsFilteredGeometryClass(classId, options->bones)) {
    return false;
  }
  const ConvertedObject converted = GetTriObject(node, time);
  TriObject* tri = dynamic_cast<TriObject*>(converted.get());
  if (tri == nullptr) {
    return false;
  }
  // Read in place: nothing here changes the mesh, and a copy would double what a large mesh holds.
  Mesh& mesh = tri->GetMesh();
  if (mesh.getNumVerts() < 1 || mesh.getNumFaces() < 1) {
    return false;
  }
  if (!meshScratch) {
    meshScratch = std::make_unique<MeshScratch>();
  }
  WeldTable& weldTable = meshScratch->weldTable;
  weldTable.Reset(static_cast<std::uint32_t>(mesh.getNumVerts()));
  std::unique_ptr<MaterialTable> table = CreateMaterialTable(mesh, node, time, sceneFile);
  std::vector<VertexNormalSet>& normals = meshScratch->normalSets;
  ComputeVertexNormals(mesh, meshScratch->normalPool, normals);
  for (std::uint32_t slot = 0; slot < table->SlotCount(); ++slot) {
    if (!ExportMeshPart(node, mesh, weldTable, static_cast<int>(slot), normals, *table)) {
      break;
    }
  }
  return true;
}

ConvertedObject SceneExporter::GetTriObject(INode* node, TimeValue time) {
  Object* object = node->EvalWorldState(time, TRUE).obj;
  if (object == nullptr) {
    return ConvertedObject(nullptr, nullptr);
  }
  // After the first frame of the frame road a mesh is written again only where its validity begins.
  const Interval valid = object->ObjectValidity(time);
  if (animation && valid.Start() != time && time != range.start) {
    return ConvertedObject(object, nullptr);
  }
  const Class_ID triClass(TRIOBJ_CLASS_ID, 0);
  if (!object->CanConvertToType(triClass)) {
    return ConvertedObject(object, nullptr);
  }
  // A new object that is no triangle object is of no use; it is released with the result.
  return ConvertedObject(object, object->ConvertToType(time, triClass));
}

bool SceneExporter::ExportMeshPart(INode* node, Mesh& mesh, WeldTable& weldTable, int slot,
                                   std::vector<VertexNormalSet>& normals, MaterialTable& table) {
  qel::TriangleObject part(ToNarrow(node->GetName()));
  const Matrix3 tm = node->GetObjTMAfterWSM(range.time) * Inverse(node->GetNodeTM(range.time));
  SlotArrays* storage = meshScratch ? &meshScratch->arrays : nullptr;
  const int counter = WeldSlot(mesh, slot, table, weldTable, normals, tm, part, storage);
  if (counter < 0) {
    weldTable.Clear();
    return false;
  }
  if (counter > 0) {
    if (MaterialRecord* record = table.Record(static_cast<std::uint32_t>(slot))) {
      part.set_material(record->material);
    }
    if (wrapper) {
      part.write(*wrapper);
    }
    if (storage != nullptr) {
      storage->vertices = part.take_vertices();
      storage->normals = part.take_normals();
      storage->uvs = part.take_uvs();
      storage->triangles = part.take_triangles();
    }
  }
  weldTable.Clear();
  return true;
}
