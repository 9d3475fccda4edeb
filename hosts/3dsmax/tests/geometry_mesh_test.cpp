// The host mesh: storage, map channels, specified normals, and building meshes from descriptions.

// Project
#include "hostrt/geometry_objects.h"

// Host SDK
#include "MeshNormalSpec.h"
#include "mesh.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <string>

namespace {

// The valid starting point that tests alter: one face with smoothing group 4 and material id 7,
// and map channel 2, whose single map vertex is shared by all three corners.
hostrt::MeshDescription Triangle() {
  hostrt::MeshDescription d;
  d.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)};
  d.faces = {{{0, 1, 2}, 4, 7}};
  d.maps = {{2, {Point3(0.5f, 0.25f, 0.0f)}, {{0, 0, 0}}}};
  return d;
}

TEST(GeometryMesh, FaceKeepsMaterialIdBesideEdgeFlags) {
  Face face;
  face.setEdgeVisFlags(1, 0, 1);
  // The id shares the face's flags word with the edge bits, so the largest id must leave edges A
  // and C as they were.
  face.setMatID(0xFFFF);
  EXPECT_EQ(face.getMatID(), 0xFFFF);
  EXPECT_EQ(face.flags & EDGE_ALL, DWORD(EDGE_A | EDGE_C));
  // A smaller id after 0xFFFF shows that the old bits are cleared first: merely adding the bits of
  // 3 would still read 0xFFFF.
  face.setMatID(3);
  EXPECT_EQ(face.getMatID(), 3);
}

TEST(GeometryMesh, CopiesOwnTheirStorage) {
  Mesh mesh;
  hostrt::BuildMesh(Triangle(), mesh);
  Mesh copy(mesh);
  // The edits go to the copy and the checks read the source, so any storage shared between the two
  // would show.
  copy.verts[1] = Point3(8.0f, 8.0f, 8.0f);
  copy.mapVerts(2)[0].x = 0.125f;
  EXPECT_EQ(mesh.verts[1], Point3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(mesh.mapVerts(2)[0].x, 0.5f);
  Mesh assigned;
  assigned = copy;
  EXPECT_EQ(assigned.getNumFaces(), 1);
  EXPECT_EQ(assigned.faces[0].getMatID(), 7);
  EXPECT_EQ(assigned.faces[0].smGroup, 4u);
}

TEST(GeometryMesh, MapChannelsOutsideTheMeshAreUnsupported) {
  Mesh mesh;
  hostrt::BuildMesh(Triangle(), mesh);
  EXPECT_TRUE(mesh.mapSupport(2));
  // Only channel 2 was filled. Numbers below and far above the usable range are asked too, and
  // must answer null rather than reach outside the channel storage.
  for (int channel : {-1, 0, 1, 3, 99, 100, 1000}) {
    EXPECT_FALSE(mesh.mapSupport(channel)) << channel;
    EXPECT_EQ(mesh.mapVerts(channel), nullptr) << channel;
    EXPECT_EQ(mesh.mapFaces(channel), nullptr) << channel;
  }
}

TEST(GeometryMesh, MapFacesFollowTheFaceCount) {
  Mesh mesh;
  hostrt::BuildMesh(Triangle(), mesh);
  // TRUE keeps the existing faces while growing from 1 to 3. The map channel has to grow along,
  // since its faces are matched to the mesh's by index.
  mesh.setNumFaces(3, TRUE);
  EXPECT_EQ(mesh.Map(2).getNumFaces(), 3);
  EXPECT_EQ(mesh.mapFaces(2)[0].t[0], 0u);
  mesh.setMapSupport(2, FALSE);
  EXPECT_FALSE(mesh.mapSupport(2));
}

TEST(GeometryMesh, SpecifiedNormalsAnswerOutsideTheirArrays) {
  hostrt::MeshDescription d = Triangle();
  // Two normals, the first explicit and the second not, and one face whose middle corner has none,
  // marked by -1.
  d.specifiedNormals = hostrt::MeshDescription::SpecifiedNormals{
      {Point3(0.0f, 0.0f, 1.0f), Point3(1.0f, 0.0f, 0.0f)}, {true, false}, {{0, -1, 1}}};
  Mesh mesh;
  hostrt::BuildMesh(d, mesh);
  MeshNormalSpec* spec = mesh.GetSpecifiedNormals();
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->GetNormalIndex(0, 0), 0);
  EXPECT_EQ(spec->GetNormalIndex(0, 1), -1);
  // Corner 3 and face 5 do not exist. They give the same -1 as a corner without a normal.
  EXPECT_EQ(spec->GetNormalIndex(0, 3), -1);
  EXPECT_EQ(spec->GetNormalIndex(5, 0), -1);
  EXPECT_TRUE(spec->GetNormalExplicit(0));
  EXPECT_FALSE(spec->GetNormalExplicit(1));
  EXPECT_FALSE(spec->GetNormalExplicit(2));
  EXPECT_FALSE(spec->GetNormalExplicit(-1));
  // Corner 2 holds index 1, hence the second normal. Corner 1 has no normal and yields the zero
  // vector.
  EXPECT_EQ(spec->GetNormal(0, 2), Point3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(spec->GetNormal(0, 1), Point3(0.0f, 0.0f, 0.0f));
  Mesh copy(mesh);
  ASSERT_NE(copy.GetSpecifiedNormals(), nullptr);
  // A copied mesh needs normals of its own, so the pointers must differ.
  EXPECT_NE(copy.GetSpecifiedNormals(), spec);
}

TEST(GeometryMesh, BoundingBoxUnderATransform) {
  Mesh mesh;
  hostrt::BuildMesh(Triangle(), mesh);
  Matrix3 tm;
  tm.SetTrans(Point3(2.0f, 0.0f, 0.0f));
  const Box3 box = mesh.getBoundingBox(&tm);
  // The shift by 2 moves the x range from 0..1 to 2..3 and leaves y at 0..1.
  EXPECT_EQ(box.pmin, Point3(2.0f, 0.0f, 0.0f));
  EXPECT_EQ(box.pmax, Point3(3.0f, 1.0f, 0.0f));
  EXPECT_TRUE(Mesh().getBoundingBox().IsEmpty());
}

TEST(GeometryMesh, BadDescriptionsAreRefusedWithThePlace) {
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing. Each one breaks a
    // single thing in a fresh Triangle, so the message can only be about that.
    void (*spoil)(hostrt::MeshDescription&);
    const char* expected;
  };
  const Case cases[] = {
      {"vertex index", [](hostrt::MeshDescription& d) { d.faces[0].v[2] = 3; }, "vertex index 3 of face 0 corner 2"},
      {"negative vertex", [](hostrt::MeshDescription& d) { d.faces[0].v[0] = -1; }, "vertex index -1 of face 0"},
      {"map vertex", [](hostrt::MeshDescription& d) { d.maps[0].faces[0][1] = 1; }, "map 2 vertex index 1"},
      {"map faces", [](hostrt::MeshDescription& d) { d.maps[0].faces.clear(); }, "map channel 2 has 0 faces"},
      {"map channel", [](hostrt::MeshDescription& d) { d.maps[0].channel = 100; }, "map channel 100"},
      {"normal",
       [](hostrt::MeshDescription& d) {
         // With a single normal, corner 0 is valid and corner 1 is out of range. The -1 at corner
         // 2 means no normal and is not an error.
         d.specifiedNormals = hostrt::MeshDescription::SpecifiedNormals{{Point3(0.0f, 0.0f, 1.0f)}, {}, {{0, 1, -1}}};
       },
       "normal index 1 of face 0 corner 1"},
  };
  for (const Case& c : cases) {
    hostrt::MeshDescription d = Triangle();
    c.spoil(d);
    Mesh mesh;
    try {
      hostrt::BuildMesh(d, mesh);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::invalid_argument& error) {
      // Only a part of the message is compared, so its wording may grow as long as the place is
      // still named.
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

}  // namespace
