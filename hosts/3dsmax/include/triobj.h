// TriObject: the host's editable triangle mesh object, and the form every geometry object
// converts to for export (class (TRIOBJ_CLASS_ID, 0)).
#pragma once

#include "interval.h"
#include "mesh.h"
#include "object.h"
#include "plugapi.h"

extern CoreExport Class_ID triObjectClassID;

class TriObject : public GeomObject {
 public:
  Mesh mesh;

  CoreExport TriObject();
  CoreExport ~TriObject() override;

  Mesh& GetMesh() { return mesh; }

  CoreExport Class_ID ClassID() override;
  // A triangle object converts only to itself.
  CoreExport int CanConvertToType(Class_ID obtype) override;
  CoreExport Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  // The mesh's box in object space, or in world space through the node's object transform.
  CoreExport void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override;
  CoreExport void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override;
  CoreExport void DeleteThis() override;
};

// A new, empty triangle object that the caller owns (released with DeleteMe).
CoreExport TriObject* CreateNewTriObject();
