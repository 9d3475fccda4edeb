// Geometry objects: conversion to triangle objects (temporaries counted), class ids, deformable
// meshes with their validity, bounding boxes through the node.

// Project
#include "hostrt/geometry_objects.h"
#include "hostrt/scene_control.h"

// Host SDK
#include "inode.h"
#include "interval.h"
#include "object.h"
#include "triobj.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>

namespace {

// Puts one-triangle meshes on scene nodes and checks what the objects answer as host geometry:
// class ids, conversion to a triangle object, validity intervals and bounds. The fixture resets
// the scene around each test and afterwards expects no live temporaries, so a converted object
// that is not its own source must get DeleteMe before the test ends. Triangle builds the shared
// geometry; its x offset marks a mesh, so reading the first vertex's x tells which key a
// deformable mesh was evaluated from.
hostrt::MeshDescription Triangle(float x) {
  hostrt::MeshDescription d;
  d.vertices = {Point3(x, 0.0f, 0.0f), Point3(x + 1.0f, 0.0f, 0.0f), Point3(x, 1.0f, 0.0f)};
  d.faces = {{{0, 1, 2}, 1, 0}};
  return d;
}

class GeometryObjects : public ::testing::Test {
 protected:
  void SetUp() override { hostrt::ResetScene(); }
  void TearDown() override {
    // Checked before the reset, so the count reflects what the test itself left behind.
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 0);
    hostrt::ResetScene();
  }
};

TEST_F(GeometryObjects, EditableMeshIsItsOwnTriangleForm) {
  INode* node = hostrt::CreateNode(L"Mesh");
  Object* object = hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(Triangle(0.0f)));
  EXPECT_EQ(object->ClassID(), Class_ID(TRIOBJ_CLASS_ID, 0));
  EXPECT_EQ(object->SuperClassID(), SClass_ID(GEOMOBJECT_CLASS_ID));
  ASSERT_TRUE(object->CanConvertToType(triObjectClassID));
  // The object comes back as its own conversion, so no temporary arises and there is nothing to
  // release.
  EXPECT_EQ(object->ConvertToType(0, triObjectClassID), object);
  EXPECT_EQ(hostrt::LiveTemporaryCount(), 0);
  object->DeleteMe();  // scene-owned: ignored
  // Reading the mesh after DeleteMe shows that the object outlived the call.
  EXPECT_EQ(static_cast<TriObject*>(object)->GetMesh().getNumFaces(), 1);
}

TEST_F(GeometryObjects, ConversionsHandOutCountedTemporaries) {
  struct Case {
    const char* name;
    std::unique_ptr<Object> (*make)(const hostrt::MeshDescription&);
    Class_ID classId;
  };
  const Case cases[] = {
      {"box", hostrt::MakeConvertibleGeometry, Class_ID(hostrt::kBoxClassPartA, 0)},
      {"bone", hostrt::MakeBoneObject, Class_ID(hostrt::kBoneClassPartA, hostrt::kBoneClassPartB)},
      {"filtered", hostrt::MakeFilteredGeometry, Class_ID(hostrt::kFilteredClassPartA, hostrt::kFilteredClassPartB)},
  };
  for (const Case& c : cases) {
    INode* node = hostrt::CreateNode(L"Geometry");
    Object* object = hostrt::SetNodeObject(node, c.make(Triangle(0.0f)));
    EXPECT_EQ(object->ClassID(), c.classId) << c.name;
    ASSERT_TRUE(object->CanConvertToType(triObjectClassID)) << c.name;
    Object* converted = object->ConvertToType(0, triObjectClassID);
    // A conversion that returned the source itself would make the counting below meaningless, so
    // the test stops here.
    ASSERT_NE(converted, object) << c.name;
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 1) << c.name;
    EXPECT_EQ(static_cast<TriObject*>(converted)->GetMesh().getNumVerts(), 3) << c.name;
    // The release brings the count from 1 back to 0 within the pass, so the next case starts from
    // zero.
    converted->DeleteMe();
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 0) << c.name;
  }
}

TEST_F(GeometryObjects, NonConvertibleGeometryGivesOnlyBounds) {
  INode* node = hostrt::CreateNode(L"Odd");
  Object* object = hostrt::SetNodeObject(node, hostrt::MakeNonConvertibleGeometry(Triangle(2.0f)));
  EXPECT_FALSE(object->CanConvertToType(triObjectClassID));
  EXPECT_EQ(object->ConvertToType(0, triObjectClassID), nullptr);
  Matrix3 tm;
  // The node moves by 5 in z only: the world box becomes x 2 to 3, y 0 to 1, z 5 to 5.
  tm.SetTrans(Point3(0.0f, 0.0f, 5.0f));
  hostrt::SetNodeTM(node, tm);
  Box3 world;
  object->GetWorldBoundBox(0, node, nullptr, world);
  EXPECT_EQ(world.pmin, Point3(2.0f, 0.0f, 5.0f));
  EXPECT_EQ(world.pmax, Point3(3.0f, 1.0f, 5.0f));
  Box3 local;
  object->GetLocalBoundBox(0, node, nullptr, local);
  // The local box leaves out the node's transform, so z stays 0.
  EXPECT_EQ(local.pmin, Point3(2.0f, 0.0f, 0.0f));
}

TEST_F(GeometryObjects, SteppedDeformableMeshValidity) {
  INode* node = hostrt::CreateNode(L"Wave");
  // The keys are given out of time order (160, 0, 480), yet the expected intervals follow time.
  Object* object = hostrt::SetNodeObject(
      node, hostrt::MakeDeformableMesh({{160, Triangle(1.0f)}, {0, Triangle(0.0f)}, {480, Triangle(2.0f)}}));
  EXPECT_EQ(object->IsDeformable(), 1);
  struct Case {
    TimeValue t;
    TimeValue start, end;
    float x;
  };
  // A key holds until the tick before the next one: the mesh of 160 is valid from 160 to 479
  // because 480 has its own. The first key also covers all earlier times, so -100 gives x 0, and
  // the last one has no end.
  const Case cases[] = {
      {-100, TIME_NegInfinity, 159, 0.0f},
      {0, TIME_NegInfinity, 159, 0.0f},
      {159, TIME_NegInfinity, 159, 0.0f},
      {160, 160, 479, 1.0f},
      {300, 160, 479, 1.0f},
      {480, 480, TIME_PosInfinity, 2.0f},
  };
  for (const Case& c : cases) {
    const Interval valid = object->ObjectValidity(c.t);
    EXPECT_EQ(valid.Start(), c.start) << c.t;
    EXPECT_EQ(valid.End(), c.end) << c.t;
    Object* converted = object->ConvertToType(c.t, triObjectClassID);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(static_cast<TriObject*>(converted)->GetMesh().verts[0].x, c.x) << c.t;
    converted->DeleteMe();
  }
}

TEST_F(GeometryObjects, InterpolatedDeformableMeshMovesBetweenKeys) {
  INode* node = hostrt::CreateNode(L"Wave");
  Object* object =
      hostrt::SetNodeObject(node, hostrt::MakeDeformableMesh({{0, Triangle(0.0f)}, {160, Triangle(1.0f)}}, true));
  // Between keys the mesh changes with time, so the validity shrinks to the single tick asked for.
  const Interval between = object->ObjectValidity(40);
  EXPECT_EQ(between.Start(), 40);
  EXPECT_EQ(between.End(), 40);
  // Before the first key the mesh is constant, so the interval is open towards the past and ends
  // on the key itself.
  const Interval atStart = object->ObjectValidity(0);
  EXPECT_EQ(atStart.Start(), TIME_NegInfinity);
  EXPECT_EQ(atStart.End(), 0);
  const Interval atEnd = object->ObjectValidity(160);
  EXPECT_EQ(atEnd.Start(), 160);
  EXPECT_EQ(atEnd.End(), TIME_PosInfinity);
  Object* converted = object->ConvertToType(40, triObjectClassID);
  // Time 40 is a quarter of the way from 0 to 160, so x is a quarter of the way from 0 to 1.
  EXPECT_FLOAT_EQ(static_cast<TriObject*>(converted)->GetMesh().verts[0].x, 0.25f);
  converted->DeleteMe();
}

TEST_F(GeometryObjects, DeformableMeshRefusesBadKeys) {
  EXPECT_THROW(hostrt::MakeDeformableMesh({}), std::invalid_argument);
  // Two keys at the same time are refused, as is an empty list.
  EXPECT_THROW(hostrt::MakeDeformableMesh({{5, Triangle(0.0f)}, {5, Triangle(1.0f)}}), std::invalid_argument);
  const auto single = hostrt::MakeDeformableMesh({{5, Triangle(0.0f)}});
  // A single key never changes, so the validity is unbounded even at 1000, far past the key at 5.
  const Interval forever = single->ObjectValidity(1000);
  EXPECT_EQ(forever.Start(), TIME_NegInfinity);
  EXPECT_EQ(forever.End(), TIME_PosInfinity);
}

}  // namespace
