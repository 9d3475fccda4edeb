// The static mesh conversion: smoothing-group normals, welding of face corners, material slots,
// class filters, the frame road and the release of every temporary triangle object.

// Own header
#include "sceneexporter.h"

// Project
#include "materialtable.h"
#include "plugin_fixture.h"
#include "slotmesh.h"
#include "test_geometry.h"
#include "textconversion.h"
#include "triangleobject.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Host SDK
#include <MeshNormalSpec.h>
#include <inode.h>
#include <mesh.h>

// Host control (scenes built in code)
#include <hostrt/geometry_objects.h>
#include <hostrt/materials_objects.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using hostrt::MeshDescription;
using scenetext::Kind;
using scenetext::Node;

// A unit cube: 8 corners, 12 triangles, two per side; side s gets smoothing bits smooth(s).
MeshDescription Cube(const std::function<DWORD(int)>& smooth) {
  MeshDescription d;
  for (int i = 0; i < 8; ++i) {
    d.vertices.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
  }
  const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int s = 0; s < 6; ++s) {
    const int* q = sides[s];
    d.faces.push_back({{q[0], q[1], q[2]}, smooth(s), 0});
    d.faces.push_back({{q[0], q[2], q[3]}, smooth(s), 0});
  }
  return d;
}

// Two triangles of a flat square sharing the edge 0-2: (0 1 2) and (0 2 3).
MeshDescription Square() {
  MeshDescription d;
  d.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)};
  d.faces = {{{0, 1, 2}, 1, 0}, {{0, 2, 3}, 1, 0}};
  return d;
}

// A table with one slot for material id 0 whose record reads texture coordinates from the given
// channels (diffuse, opacity, bump, specular) under uvTransform.
std::unique_ptr<MaterialTable> OneSlot(const std::array<int, 4>& channels, const Matrix3& uvTransform) {
  auto table = std::make_unique<MaterialTable>();
  table->slotOfMatId[0] = 0;
  table->records.push_back(std::make_unique<MaterialRecord>(0));
  table->records[0]->channel = channels;
  table->records[0]->uvTransform = uvTransform;
  return table;
}

const Node& Geometry(const Node& object) {
  const Node* geometry = object.find_child(Kind::Geometry);
  if (geometry == nullptr) throw std::runtime_error("object without geometry: " + object.name);
  return *geometry;
}

// The name of the material an object carries (defined in it or used by name).
std::string MaterialName(const Node& object) {
  if (const Node* material = object.find_child(Kind::Material)) return material->name;
  const Node* use = object.find_child(Kind::UseMaterial);
  return use != nullptr ? use->name : std::string();
}

std::size_t VertexCount(const Node& object) { return Geometry(object).parameter("vertices").array().values.size() / 3; }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<double> Values(const Node& object, const char* name) {
  const scenetext::Parameter* p = Geometry(object).find_parameter(name);
  return p == nullptr ? std::vector<double>() : p->array().values;
}

class MeshExportTest : public PluginFixture {
 protected:
  void SetUp() override {
    PluginFixture::SetUp();
    options = MakeOptions();
  }
  void TearDown() override {
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 0);
    PluginFixture::TearDown();
  }

  INode* Add(const std::wstring& name, std::unique_ptr<Object> object) {
    INode* node = hostrt::CreateNode(name);
    hostrt::SetNodeObject(node, std::move(object));
    return node;
  }

  // Runs ExportMesh on an exporter over a scene file; the file's objects are in `objects`.
  bool Export(INode* node, const std::function<void(SceneExporter&)>& prepare = nullptr) {
    SceneExporter exporter(Core(), hostrt::SceneRoot(), options, {});
    if (prepare) prepare(exporter);
    const std::string path = folder.file("scene" + std::to_string(++files) + ".nyv");
    exporter.sink = std::make_unique<qel::LightFileFactory>(path);
    exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
    const bool result = exporter.ExportMesh(node);
    bounds = exporter.sceneBounds;
    exporter.wrapper.reset();
    exporter.sink.reset();
    scene = ReadScene(path);
    objects = scene.find_all(Kind::Object);
    return result;
  }

  std::shared_ptr<Qel::Options> options;
  scenetext::Document scene;
  std::vector<const Node*> objects;
  Box3 bounds;
  int files = 0;
};

TEST(NearZeroTest, ToleranceIsTheSinglePrecisionEpsilon) {
  struct Case {
    const char* name;
    float x;
    bool expected;
  };
  const Case cases[] = {
      {"zero", 0.0f, true},
      {"epsilon", 1.1920929e-7f, true},
      {"minus epsilon", -1.1920929e-7f, true},
      {"just above", 1.2e-7f, false},
      {"just below minus", -1.2e-7f, false},
      {"nan", std::numeric_limits<float>::quiet_NaN(), true},
      {"infinity", std::numeric_limits<float>::infinity(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(NearZero(c.x), c.expected) << c.name;
}

TEST(VertexNormalTest, EntriesPerSmoothingGroup) {
  VertexNormalPool pool;
  VertexNormalSet set(pool);
  set.AddNormal(Point3(1.0f, 0.0f, 0.0f), 0);  // the first normal lands in the head whatever its bits
  EXPECT_TRUE(set.head.init);
  EXPECT_EQ(set.head.next, VertexNormal::kNone);
  set.AddNormal(Point3(0.0f, 2.0f, 0.0f), 0);  // bits 0 share nothing: a new entry
  set.AddNormal(Point3(0.0f, 0.0f, 4.0f), 0);
  EXPECT_EQ(pool.entries.size(), 2u);
  EXPECT_EQ(set.GetNormal(0, 0), Point3(0.0f, 0.0f, 4.0f));  // bits 0 read the last entry
  set.Normalize();
  EXPECT_EQ(set.GetNormal(0, 0), Point3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(set.GetNormal(0, 1), Point3(0.0f, 0.0f, 1.0f));  // nothing shares bit 1: the last entry
}

TEST(VertexNormalTest, NormalizeMergesEntriesThatShareBitsLater) {
  VertexNormalPool pool;
  VertexNormalSet set(pool);
  set.AddNormal(Point3(1.0f, 0.0f, 0.0f), 1);
  set.AddNormal(Point3(0.0f, 1.0f, 0.0f), 2);  // separate entry
  set.AddNormal(Point3(0.0f, 0.0f, 1.0f), 3);  // lands in the head (shares bit 1), which now holds bits 3
  ASSERT_NE(set.head.next, VertexNormal::kNone);
  EXPECT_EQ(set.head.smooth, 3u);
  set.Normalize();
  EXPECT_EQ(set.head.next, VertexNormal::kNone);
  const float c = 1.0f / std::sqrt(3.0f);
  const Point3 n = set.GetNormal(0, 2);
  EXPECT_FLOAT_EQ(n.x, c);
  EXPECT_FLOAT_EQ(n.y, c);
  EXPECT_FLOAT_EQ(n.z, c);
}

TEST(VertexNormalTest, SetsShareOnePoolWithoutMixingTheirLists) {
  // Entries of two vertices interleave in the pool; explicit normals may come in any face order.
  VertexNormalPool pool;
  std::vector<VertexNormalSet> sets(2, VertexNormalSet(pool));
  for (int i = 0; i < 3; ++i) {
    sets[0].AddNormal(Point3(1.0f, 0.0f, 0.0f), DWORD(1) << (2 * i));
    sets[1].AddNormal(Point3(0.0f, 1.0f, 0.0f), DWORD(2) << (2 * i));
  }
  sets[1].SetExplicitNormal(Point3(0.0f, 0.0f, 7.0f), 9);
  sets[0].SetExplicitNormal(Point3(0.0f, 0.0f, 5.0f), 4);
  sets[1].SetExplicitNormal(Point3(0.0f, 0.0f, 3.0f), 2);
  sets[1].SetExplicitNormal(Point3(0.0f, 0.0f, 8.0f), 9);  // the same face again replaces it
  for (VertexNormalSet& set : sets) set.Normalize();
  EXPECT_EQ(pool.entries.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sets[0].GetNormal(0, DWORD(1) << (2 * i)), Point3(1.0f, 0.0f, 0.0f)) << i;
    EXPECT_EQ(sets[1].GetNormal(0, DWORD(2) << (2 * i)), Point3(0.0f, 1.0f, 0.0f)) << i;
  }
  EXPECT_EQ(sets[0].GetNormal(4, 1), Point3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(sets[1].GetNormal(2, 2), Point3(0.0f, 0.0f, 3.0f));
  EXPECT_EQ(sets[1].GetNormal(9, 2), Point3(0.0f, 0.0f, 8.0f));
  EXPECT_EQ(sets[1].GetNormal(4, 2), Point3(0.0f, 1.0f, 0.0f));  // no explicit normal of face 4 here
}

TEST(ComputeVertexNormalsTest, DegenerateCornersAndExplicitNormals) {
  Mesh mesh;
  MeshDescription d = Square();
  // A third face whose first two corners coincide: its corners get weight 0.
  d.vertices.push_back(Point3(0.0f, 0.0f, 0.0f));
  d.faces.push_back({{0, 4, 1}, 1, 0});
  d.specifiedNormals = MeshDescription::SpecifiedNormals{
      {Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)}, {true, false}, {{0, -1, -1}, {1, -1, -1}, {-1, -1, -1}}};
  hostrt::BuildMesh(d, mesh);
  EXPECT_EQ(CornerAngle(mesh, 2, 0), 0.0f);
  EXPECT_EQ(CornerAngle(mesh, 2, 1), 0.0f);
  EXPECT_FLOAT_EQ(CornerAngle(mesh, 0, 1), 1.5707964f);
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);
  ASSERT_EQ(normals.size(), 5u);
  // Face 0 corner 0 has an explicit normal, kept for that face only; face 1's is not explicit.
  EXPECT_EQ(normals[0].GetNormal(0, 1), Point3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(normals[0].GetNormal(1, 1), Point3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(normals[1].GetNormal(2, 1), Point3(0.0f, 0.0f, 1.0f));
}

// The same bits per component, so that -0 differs from 0; any NaN equals any NaN, as which of two
// NaN operands a product passes on is the compiler's choice.
bool SameBits(const Point3& a, const Point3& b) {
  for (int i = 0; i < 3; ++i) {
    if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return false;
  }
  return true;
}

TEST(ComputeVertexNormalsTest, EqualsTheSumsOfCornerAnglesBitForBit) {
  // Random faces over few vertices (long lists, shared and disjoint smoothing bits, explicit
  // normals, zero-length edges, a vertex twice in one face, an infinite and a huge coordinate),
  // against the rules applied one corner at a time.
  std::mt19937 random(7);
  MeshDescription d;
  for (int i = 0; i < 40; ++i) {
    d.vertices.emplace_back(float(random() % 9) * 0.37f, float(random() % 7) - 3.0f, float(random() % 5) * 1e-3f);
  }
  d.vertices[3] = d.vertices[4];
  d.vertices[5].x = std::numeric_limits<float>::infinity();
  d.vertices[6].y = 3e38f;
  const DWORD bits[] = {0, 1, 2, 3, 0x80000000u, 0xFFFFFFFFu, 12};
  MeshDescription::SpecifiedNormals spec;
  // 606 faces: the last batch of 94 goes eight, four and one at a time, so every form of the
  // batched weights is compared.
  for (int f = 0; f < 606; ++f) {
    std::array<int, 3> v{int(random() % 40), int(random() % 40), int(random() % 40)};
    if (f % 17 == 0) v[1] = v[0];
    d.faces.push_back({v, bits[random() % 7], 0});
    std::array<int, 3> ids{-1, -1, -1};
    for (int& id : ids) {
      if (random() % 5 == 0) {
        id = static_cast<int>(spec.normals.size());
        spec.normals.emplace_back(float(random() % 3), 1.0f, float(f));
        spec.explicitFlags.push_back(random() % 4 != 0);
      }
    }
    spec.faces.push_back(ids);
  }
  // Every thirteenth face explicit at all its corners.
  for (std::size_t f = 0; f < d.faces.size(); f += 13) {
    for (int c = 0; c < 3; ++c) {
      spec.faces[f][c] = static_cast<int>(spec.normals.size());
      spec.normals.emplace_back(float(c), 0.5f, float(f));
      spec.explicitFlags.push_back(true);
    }
  }
  // Vertex 7 explicit at every corner with one normal, vertex 8 too but for one corner.
  spec.normals.emplace_back(0.0f, 0.0f, 2.0f);
  spec.explicitFlags.push_back(true);
  bool leftOne = false;
  for (std::size_t f = 0; f < d.faces.size(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const int v = d.faces[f].v[c];
      if (v == 7 || (v == 8 && leftOne)) spec.faces[f][c] = static_cast<int>(spec.normals.size()) - 1;
      if (v == 8 && !leftOne) {
        spec.faces[f][c] = -1;
        leftOne = true;
      }
    }
  }
  d.specifiedNormals = spec;
  Mesh mesh;
  hostrt::BuildMesh(d, mesh);
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);

  VertexNormalPool expectedPool;
  std::vector<VertexNormalSet> expected(d.vertices.size(), VertexNormalSet(expectedPool));
  MeshNormalSpec* specified = mesh.GetSpecifiedNormals();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces[f];
    const Point3 fn =
        CrossProd(mesh.verts[face.v[1]] - mesh.verts[face.v[0]], mesh.verts[face.v[2]] - mesh.verts[face.v[1]]);
    for (int c = 0; c < 3; ++c) {
      const int id = specified->GetNormalIndex(f, c);
      if (id >= 0 && specified->GetNormalExplicit(id)) {
        expected[face.v[c]].SetExplicitNormal(specified->GetNormal(f, c), f);
      } else {
        expected[face.v[c]].AddNormal(fn * CornerAngle(mesh, f, c), face.smGroup);
      }
    }
  }
  for (VertexNormalSet& set : expected) set.Normalize();
  ASSERT_EQ(normals.size(), expected.size());
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const DWORD v = mesh.faces[f].v[c];
      for (const DWORD s : bits) {
        EXPECT_TRUE(SameBits(normals[v].GetNormal(f, s), expected[v].GetNormal(f, s))) << f << " " << c << " " << s;
      }
    }
  }
}

// The welding rules applied one corner at a time: every corner walks its vertex's whole list.
struct ReferencePart {
  std::vector<float> vertices, normals, uvs;
  std::vector<int> triangles;
};

ReferencePart WeldOneCornerAtATime(Mesh& mesh, int slot, const MaterialTable& table,
                                   const std::vector<VertexNormalSet>& sets, const Matrix3& tm, int channel) {
  struct Made {
    Point3 normal;
    float u, v;
    int index;
  };
  std::vector<std::vector<Made>> lists(static_cast<std::size_t>(mesh.getNumVerts()));
  ReferencePart part;
  const UVVert* uvVerts = channel >= 0 ? mesh.mapVerts(channel) : nullptr;
  const TVFace* uvFaces = channel >= 0 ? mesh.mapFaces(channel) : nullptr;
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces[f];
    if (table.SlotOfMatId(face.getMatID() % table.SlotCount()) != slot) continue;
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      const Point3 normal = sets[v].GetNormal(f, face.smGroup);
      const Point3 uv = uvVerts != nullptr ? uvVerts[uvFaces[f].t[k]] * table.Record(slot)->uvTransform : Point3();
      int index = -1;
      for (const Made& made : lists[v]) {
        if (NearZero((made.normal - normal).LengthSquared()) &&
            (uvVerts == nullptr || (NearZero(made.u - uv.x) && NearZero(made.v - uv.y)))) {
          index = made.index;
          break;
        }
      }
      if (index < 0) {
        index = static_cast<int>(part.vertices.size() / 3);
        lists[v].push_back({normal, uv.x, uv.y, index});
        const Point3 p = mesh.verts[v] * tm;
        const Point3 n = Normalize(VectorTransform(tm, normal));
        part.vertices.insert(part.vertices.end(), {p.x, p.y, p.z});
        part.normals.insert(part.normals.end(), {n.x, n.y, n.z});
        if (uvVerts != nullptr) part.uvs.insert(part.uvs.end(), {uv.x, uv.y});
      }
      part.triangles.push_back(index);
    }
  }
  return part;
}

TEST(WeldSlotTest, EqualsTheRulesAppliedOneCornerAtATimeBitForBit) {
  // Random faces over few vertices in two slots: shared and disjoint smoothing bits, explicit
  // normals (some a hair apart), map vertices of equal and of nearly equal uvs, all welded by one
  // table part after part, with and without texture coordinates.
  std::mt19937 random(11);
  MeshDescription d;
  for (int i = 0; i < 30; ++i) {
    d.vertices.emplace_back(float(random() % 5) * 0.5f, float(random() % 4), float(random() % 3) * 0.25f);
  }
  const DWORD bits[] = {1, 2, 3, 4, 12};
  MeshDescription::MapChannel map{1, {}, {}};
  for (int i = 0; i < 12; ++i) map.vertices.emplace_back(float(i % 4) * 0.25f + (i >= 8 ? 1e-8f : 0.0f), 0.5f, 0.0f);
  MeshDescription::SpecifiedNormals spec;
  for (int f = 0; f < 700; ++f) {
    std::array<int, 3> v{int(random() % 30), int(random() % 30), int(random() % 30)};
    d.faces.push_back({v, bits[random() % 5], static_cast<MtlID>(random() % 4)});
    map.faces.push_back({int(random() % 12), int(random() % 12), int(random() % 12)});
    std::array<int, 3> ids{-1, -1, -1};
    for (int& id : ids) {
      if (random() % 6 == 0) {
        id = static_cast<int>(spec.normals.size());
        spec.normals.emplace_back(0.0f, (random() % 2) != 0 ? 1e-4f : 0.0f, 1.0f);
        spec.explicitFlags.push_back(true);
      }
    }
    spec.faces.push_back(ids);
  }
  d.maps.push_back(map);
  d.specifiedNormals = spec;
  Mesh mesh;
  hostrt::BuildMesh(d, mesh);
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);
  Matrix3 tm;
  tm.SetRow(0, Point3(0.0f, 2.0f, 0.5f));
  tm.SetRow(1, Point3(-1.5f, 0.0f, 0.0f));
  tm.SetTrans(Point3(1.0f, -2.0f, 0.25f));
  Matrix3 uvTransform;
  uvTransform.SetRow(0, Point3(3.0f, 0.0f, 0.0f));
  uvTransform.SetTrans(Point3(0.125f, 0.0f, 0.0f));
  for (const int channel : {1, -1}) {
    MaterialTable table;
    table.slotCount = 2;
    for (std::uint32_t s = 0; s < 2; ++s) {
      table.slotOfMatId[s] = static_cast<int>(s);
      table.records.push_back(std::make_unique<MaterialRecord>(0));
      table.records[s]->channel = {channel, -1, -1, -1};
      table.records[s]->uvTransform = uvTransform;
    }
    WeldTable weldTable(30);
    SlotArrays storage;
    for (int slot = 0; slot < 2; ++slot) {
      qel::TriangleObject part("part");
      const int count = WeldSlot(mesh, slot, table, weldTable, normals, tm, part, &storage);
      weldTable.Clear();
      const ReferencePart expected = WeldOneCornerAtATime(mesh, slot, table, normals, tm, channel);
      EXPECT_EQ(count, static_cast<int>(expected.vertices.size() / 3)) << channel << " " << slot;
      EXPECT_EQ(part.triangles(), expected.triangles) << channel << " " << slot;
      EXPECT_EQ(std::memcmp(part.vertices().data(), expected.vertices.data(), 4 * expected.vertices.size()), 0);
      ASSERT_EQ(part.normals().size(), expected.normals.size());
      EXPECT_EQ(std::memcmp(part.normals().data(), expected.normals.data(), 4 * expected.normals.size()), 0);
      EXPECT_EQ(part.uvs(), expected.uvs) << channel << " " << slot;
      storage.vertices = part.take_vertices();
      storage.normals = part.take_normals();
      storage.uvs = part.take_uvs();
      storage.triangles = part.take_triangles();
    }
  }
}

TEST(WeldSlotTest, TextureCoordinatesComeFromDiffuseThenOpacityThenBump) {
  // Channel c carries u = 10 c + source vertex, v = source vertex.
  MeshDescription d = Square();
  for (int c = 1; c <= 3; ++c) {
    MeshDescription::MapChannel map{c, {}, {{0, 1, 2}, {0, 2, 3}}};
    for (int i = 0; i < 4; ++i) map.vertices.emplace_back(float(10 * c + i), float(i), 0.0f);
    d.maps.push_back(map);
  }
  Mesh mesh;
  hostrt::BuildMesh(d, mesh);
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);
  // The uv transform doubles u and moves by (0.5, 0.25): applied as a point.
  Matrix3 uvTransform;
  uvTransform.SetRow(0, Point3(2.0f, 0.0f, 0.0f));
  uvTransform.SetTrans(Point3(0.5f, 0.25f, 0.0f));
  struct Case {
    const char* name;
    std::array<int, 4> channels;  // diffuse, opacity, bump, specular
    int used;                     // -1: no texture coordinates
  };
  const Case cases[] = {
      {"diffuse before the others", {2, 3, 1, -1}, 2},
      {"opacity without diffuse", {-1, 3, 1, -1}, 3},
      {"bump last", {-1, -1, 1, 2}, 1},
      {"specular never", {-1, -1, -1, 1}, -1},
      {"a chosen channel the mesh lacks gives none", {5, 3, -1, -1}, -1},
  };
  for (const Case& c : cases) {
    const auto table = OneSlot(c.channels, uvTransform);
    WeldTable weldTable(4);
    qel::TriangleObject part("part");
    ASSERT_EQ(WeldSlot(mesh, 0, *table, weldTable, normals, Matrix3(), part), 4) << c.name;
    if (c.used < 0) {
      EXPECT_TRUE(part.uvs().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(part.uvs().size(), 8u) << c.name;
    for (int i = 0; i < 4; ++i) {  // output vertex i comes from source vertex i
      EXPECT_FLOAT_EQ(part.uvs()[2 * i], 2.0f * (10 * c.used + i) + 0.5f) << c.name << " " << i;
      EXPECT_FLOAT_EQ(part.uvs()[2 * i + 1], i + 0.25f) << c.name << " " << i;
    }
  }
}

TEST(WeldSlotTest, PositionsAsPointsAndNormalsAsUnitDirections) {
  Mesh mesh;
  hostrt::BuildMesh(Square(), mesh);
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);
  // Scale 3, a quarter turn about x, then a move by (1, 2, 3).
  Matrix3 tm;
  tm.SetRow(0, Point3(3.0f, 0.0f, 0.0f));
  tm.SetRow(1, Point3(0.0f, 0.0f, 3.0f));
  tm.SetRow(2, Point3(0.0f, -3.0f, 0.0f));
  tm.SetTrans(Point3(1.0f, 2.0f, 3.0f));
  const auto table = OneSlot({-1, -1, -1, -1}, Matrix3());
  WeldTable weldTable(4);
  qel::TriangleObject part("part");
  ASSERT_EQ(WeldSlot(mesh, 0, *table, weldTable, normals, tm, part), 4);
  EXPECT_EQ(part.vertices(), (std::vector<float>{1, 2, 3, 4, 2, 3, 4, 2, 6, 1, 2, 6}));
  EXPECT_EQ(part.normals(), (std::vector<float>{0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0}));
  EXPECT_EQ(part.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // The lists keep the untransformed normal for later comparisons.
  ASSERT_NE(weldTable.Bucket(0), nullptr);
  EXPECT_EQ(weldTable.Bucket(0)->normal, Point3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(weldTable.Next(*weldTable.Bucket(0)), nullptr);
}

TEST(WeldSlotTest, IndicesOutsideTheMeshAreSkipped) {
  MeshDescription d = Square();
  d.faces.push_back({{0, 1, 2}, 1, 0});
  d.maps = {{1,
             {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)},
             {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}}}};
  Mesh mesh;
  hostrt::BuildMesh(d, mesh);
  mesh.faces[2].v[2] = 99;          // a vertex outside the mesh: the face is left out
  mesh.mapFaces(1)[0].t[1] = 50;    // a map vertex outside the channel: read as the origin
  mesh.setNumMapFaces(1, 1, TRUE);  // faces beyond the channel's map faces: read as the origin
  VertexNormalPool pool;
  std::vector<VertexNormalSet> normals;
  ComputeVertexNormals(mesh, pool, normals);
  ASSERT_EQ(normals.size(), 4u);
  EXPECT_EQ(normals[1].GetNormal(0, 1), Point3(0.0f, 0.0f, 1.0f));
  const auto table = OneSlot({1, -1, -1, -1}, Matrix3());
  WeldTable weldTable(4);
  qel::TriangleObject part("part");
  EXPECT_EQ(WeldSlot(mesh, 0, *table, weldTable, normals, Matrix3(), part), 5);
  EXPECT_EQ(part.triangles(), (std::vector<int>{0, 1, 2, 0, 3, 4}));
  EXPECT_EQ(part.uvs(), (std::vector<float>{0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
}

TEST_F(MeshExportTest, CubeWithSixGroupsSplitsEveryCornerThreeWays) {
  INode* node = Add(L"Box001", hostrt::MakeEditableMesh(Cube([](int s) { return DWORD(1) << s; })));
  ASSERT_TRUE(Export(node));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->name, "Box001");
  EXPECT_EQ(MaterialName(*objects[0]), "Box001 - EmptyMaterial#0 : 0:0:0");
  EXPECT_EQ(VertexCount(*objects[0]), 24u);
  EXPECT_EQ(Values(*objects[0], "normals").size(), 72u);
  EXPECT_TRUE(Values(*objects[0], "uv_tex").empty());
  // Every normal is a unit axis: each output vertex belongs to one side.
  const std::vector<double> n = Values(*objects[0], "normals");
  for (std::size_t i = 0; i < n.size(); i += 3) {
    EXPECT_DOUBLE_EQ(std::abs(n[i]) + std::abs(n[i + 1]) + std::abs(n[i + 2]), 1.0) << i / 3;
  }
}

TEST_F(MeshExportTest, OneSmoothingGroupWeldsEverySourceVertex) {
  INode* node = Add(L"Round", hostrt::MakeConvertibleGeometry(Cube([](int) { return DWORD(1); })));
  ASSERT_TRUE(Export(node));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(VertexCount(*objects[0]), 8u);
  EXPECT_EQ(Geometry(*objects[0]).parameter("triangles").array().integers.size(), 36u);
}

TEST_F(MeshExportTest, FacesWithoutSmoothingGroupsAreFaceted) {
  // A fan of three faces around vertex 0, each tilted its own way; faces with smoothing bits 0 use
  // their own normal at every corner, unless the corner has an explicit normal.
  const Point3 fan[] = {Point3(0.0f, 0.0f, 1.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f),
                        Point3(-1.0f, 0.0f, 0.0f), Point3(0.0f, -1.0f, 0.0f)};
  const auto faceNormal = [&](int f) {
    const Point3 a = fan[0], b = fan[f + 1], c = fan[f + 2];
    return Normalize(CrossProd(b - a, c - b));
  };
  // The equal faces 0 and 1 share vertices 0 and 2 at equal angles: smoothed there, their sum.
  const Point3 smoothed = Normalize(faceNormal(0) + faceNormal(1));
  const Point3 given(0.0f, 0.6f, 0.8f);
  using Corners = std::array<Point3, 3>;
  const Corners faceted[] = {{faceNormal(0), faceNormal(0), faceNormal(0)},
                             {faceNormal(1), faceNormal(1), faceNormal(1)},
                             {faceNormal(2), faceNormal(2), faceNormal(2)}};
  struct Case {
    const char* name;
    std::array<DWORD, 3> smooth;
    bool explicitCorner;  // face 2's corner 0 has an explicit normal
    std::array<Corners, 3> expected;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"a faceted fan", {0, 0, 0}, false, {faceted[0], faceted[1], faceted[2]}, 9},
      {"a faceted face beside smoothed ones",
       {1, 1, 0},
       false,
       {Corners{smoothed, faceNormal(0), smoothed}, Corners{smoothed, smoothed, faceNormal(1)}, faceted[2]},
       7},
      {"an explicit normal still wins",
       {0, 0, 0},
       true,
       {faceted[0], faceted[1], Corners{given, faceNormal(2), faceNormal(2)}},
       9},
  };
  for (const Case& c : cases) {
    MeshDescription d;
    d.vertices.assign(std::begin(fan), std::end(fan));
    for (int f = 0; f < 3; ++f) d.faces.push_back({{0, f + 1, f + 2}, c.smooth[f], 0});
    if (c.explicitCorner) {
      d.specifiedNormals =
          MeshDescription::SpecifiedNormals{{given}, {true}, {{-1, -1, -1}, {-1, -1, -1}, {0, -1, -1}}};
    }
    ASSERT_TRUE(Export(Add(L"Fan", hostrt::MakeEditableMesh(d)))) << c.name;
    ASSERT_EQ(objects.size(), 1u) << c.name;
    EXPECT_EQ(VertexCount(*objects[0]), c.vertices) << c.name;
    const std::vector<double> normals = Values(*objects[0], "normals");
    const std::vector<std::int32_t>& triangles = Geometry(*objects[0]).parameter("triangles").array().integers;
    ASSERT_EQ(triangles.size(), 9u) << c.name;
    for (int f = 0; f < 3; ++f) {
      for (int k = 0; k < 3; ++k) {
        const Point3 expected = c.expected[f][k];
        const auto i = static_cast<std::size_t>(3 * triangles[static_cast<std::size_t>(3 * f + k)]);
        ASSERT_LT(i + 2, normals.size()) << c.name;
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_NEAR(normals[i + axis], expected[axis], 1e-6) << c.name << ": face " << f << " corner " << k;
        }
      }
    }
  }
}

TEST_F(MeshExportTest, NormalToleranceOnBothSides) {
  struct Case {
    const char* name;
    float offset;
    std::size_t vertices;
  };
  // Squared differences 9e-8 (within 1.1920929e-7) and 1.6e-7 (beyond it).
  const Case cases[] = {{"within", 3e-4f, 4}, {"beyond", 4e-4f, 6}};
  for (const Case& c : cases) {
    MeshDescription d = Square();
    const Point3 up(0.0f, 0.0f, 1.0f);
    d.specifiedNormals = MeshDescription::SpecifiedNormals{
        {up, up, up, up + Point3(c.offset, 0.0f, 0.0f), up + Point3(c.offset, 0.0f, 0.0f), up},
        {true, true, true, true, true, true},
        {{0, 1, 2}, {3, 4, 5}}};
    INode* node = Add(L"Quad", hostrt::MakeEditableMesh(d));
    ASSERT_TRUE(Export(node)) << c.name;
    ASSERT_EQ(objects.size(), 1u) << c.name;
    EXPECT_EQ(VertexCount(*objects[0]), c.vertices) << c.name;
  }
}

TEST_F(MeshExportTest, UvToleranceOnBothSides) {
  struct Case {
    const char* name;
    float u;
    std::size_t vertices;
  };
  const Case cases[] = {{"within", 1e-7f, 4}, {"beyond", 2.5e-7f, 6}};
  for (const Case& c : cases) {
    MeshDescription d = Square();
    // Vertex 0 and 2 carry different uvs in the second face.
    d.maps = {{1,
               {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f),
                Point3(c.u, 0.0f, 0.0f), Point3(1.0f + c.u, 1.0f, 0.0f)},
               {{0, 1, 2}, {4, 5, 3}}}};
    INode* node = Add(L"Quad", hostrt::MakeEditableMesh(d));
    auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Tex"));
    material->SetMap(ID_DI, hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(L"/no/such/image.png", 1)));
    hostrt::SetNodeMaterial(node, material);
    ASSERT_TRUE(Export(node)) << c.name;
    ASSERT_EQ(objects.size(), 1u) << c.name;
    EXPECT_EQ(VertexCount(*objects[0]), c.vertices) << c.name;
    EXPECT_EQ(Values(*objects[0], "uv_tex").size(), 2 * c.vertices) << c.name;
  }
}

TEST_F(MeshExportTest, MaterialIdsWrapIntoTheSlots) {
  MeshDescription d = Cube([](int) { return DWORD(1); });
  for (std::size_t f = 0; f < d.faces.size(); ++f) d.faces[f].matId = MtlID(f % 4);  // ids 0..3 over 2 slots
  INode* node = Add(L"Two", hostrt::MakeEditableMesh(d));
  auto* red = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Red"));
  auto* blue = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Blue"));
  hostrt::SetNodeMaterial(
      node, hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Multi", std::vector<Mtl*>{red, blue})));
  ASSERT_TRUE(Export(node));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->name, "Two");
  EXPECT_EQ(objects[1]->name, "Two");
  EXPECT_EQ(Geometry(*objects[0]).parameter("triangles").array().integers.size(), 18u);
  EXPECT_EQ(Geometry(*objects[1]).parameter("triangles").array().integers.size(), 18u);
  EXPECT_EQ(MaterialName(*objects[0]), "Red");
  EXPECT_EQ(MaterialName(*objects[1]), "Blue");
  // Each part numbers its own vertices from 0: the weld lists were emptied between the parts.
  for (const Node* object : objects) {
    const std::vector<int>& t = Geometry(*object).parameter("triangles").array().integers;
    EXPECT_EQ(*std::min_element(t.begin(), t.end()), 0);
    EXPECT_EQ(static_cast<std::size_t>(*std::max_element(t.begin(), t.end())) + 1, VertexCount(*object));
  }
}

// A grid of n x n cells over a wave, one smoothing group, uvs on map channel 1: larger than the
// other fixtures, so that an exporter's working memory shrinks and grows between them.
MeshDescription Wave(int n) {
  MeshDescription d;
  MeshDescription::MapChannel uvs;
  uvs.channel = 1;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) {
      d.vertices.emplace_back(float(x), float(y), 0.25f * float((x * y) % 5));
      uvs.vertices.emplace_back(0.125f * float(x), 0.125f * float(y), 0.0f);
    }
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x;
      d.faces.push_back({{a, a + 1, a + n + 2}, 1, MtlID(x % 3)});
      d.faces.push_back({{a, a + n + 2, a + n + 1}, 1, MtlID(y % 3)});
      uvs.faces.push_back({a, a + 1, a + n + 2});
      uvs.faces.push_back({a, a + n + 2, a + n + 1});
    }
  }
  d.maps.push_back(std::move(uvs));
  return d;
}

TEST_F(MeshExportTest, OneExporterConvertsMeshAfterMeshAsFreshOnesDo) {
  // Larger, smaller and larger again, with one, two and three slots and with and without uvs: each
  // node's file from one exporter (whose working memory goes from mesh to mesh) has the bytes of
  // the file of an exporter of its own.
  auto* red = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Red"));
  red->SetMap(ID_DI, hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(L"/no/such/image.png", 1)));
  auto* blue = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Blue"));
  auto* multi =
      hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Multi", std::vector<Mtl*>{red, blue, red}));
  const std::vector<INode*> nodes = {Add(L"Big", hostrt::MakeEditableMesh(Wave(24))),
                                     Add(L"Box", hostrt::MakeEditableMesh(Cube([](int s) { return DWORD(1) << s; }))),
                                     Add(L"Quad", hostrt::MakeConvertibleGeometry(Square())),
                                     Add(L"Bigger", hostrt::MakeEditableMesh(Wave(40))),
                                     Add(L"Small", hostrt::MakeEditableMesh(Wave(3)))};
  hostrt::SetNodeMaterial(nodes[0], multi);
  hostrt::SetNodeMaterial(nodes[3], red);
  hostrt::SetNodeMaterial(nodes[4], multi);
  const auto run = [this](SceneExporter& exporter, INode* node) {
    const std::string path = folder.file("reuse" + std::to_string(++files) + ".nyv");
    exporter.sink = std::make_unique<qel::LightFileFactory>(path);
    exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
    EXPECT_TRUE(exporter.ExportMesh(node));
    exporter.wrapper.reset();
    exporter.sink.reset();
    return ReadFileBytes(path);
  };
  SceneExporter shared(Core(), hostrt::SceneRoot(), options, {});
  for (INode* node : nodes) {
    SceneExporter own(Core(), hostrt::SceneRoot(), options, {});
    const std::string expected = run(own, node);
    ASSERT_NE(expected.find("triangles"), std::string::npos) << ToNarrow(node->GetName());
    EXPECT_EQ(run(shared, node), expected) << ToNarrow(node->GetName());
  }
}

TEST_F(MeshExportTest, VerticesAreGivenInPivotSpace) {
  INode* node = Add(L"Moved", hostrt::MakeEditableMesh(Square()));
  Matrix3 nodeTm;
  nodeTm.SetTrans(Point3(10.0f, 0.0f, 0.0f));
  hostrt::SetNodeTM(node, nodeTm);
  Matrix3 offset;
  offset.SetTrans(Point3(0.0f, 0.0f, 2.0f));
  hostrt::SetObjectOffset(node, offset);
  ASSERT_TRUE(Export(node));
  const std::vector<double> v = Values(*objects[0], "vertices");
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[2], 2.0);  // the object offset stays, the node's own transform does not
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(bounds.pmin, Point3(10.0f, 0.0f, 2.0f));
}

TEST_F(MeshExportTest, SkippedNodes) {
  int released = 0;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Object>()> make;
    bool bones;
    bool exported;
    bool bounded;
  };
  const Case cases[] = {
      {"bone with bones on", [] { return hostrt::MakeBoneObject(Square()); }, true, true, true},
      {"bone with bones off", [] { return hostrt::MakeBoneObject(Square()); }, false, false, true},
      {"filtered class", [] { return hostrt::MakeFilteredGeometry(Square()); }, true, false, true},
      {"not convertible", [] { return hostrt::MakeNonConvertibleGeometry(Square()); }, true, false, true},
      {"empty mesh", [] { return hostrt::MakeConvertibleGeometry(MeshDescription()); }, true, false, false},
      {"converts to no triangle object", [&released] { return std::make_unique<ConvertsToOther>(released); }, true,
       false, false},
  };
  for (const Case& c : cases) {
    options->bones = c.bones;
    INode* node = Add(L"Thing", c.make());
    EXPECT_EQ(Export(node), c.exported) << c.name;
    EXPECT_EQ(objects.size(), c.exported ? 1u : 0u) << c.name;
    EXPECT_EQ(!bounds.IsEmpty(), c.bounded) << c.name;
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 0) << c.name;
  }
  EXPECT_EQ(released, 1);  // the new object that was no triangle object
  EXPECT_FALSE(Export(hostrt::CreateNode(L"Nothing")));
}

TEST_F(MeshExportTest, UpdateRoadSkipsUnchangedNodes) {
  INode* node = Add(L"Still", hostrt::MakeEditableMesh(Square()));
  EXPECT_FALSE(Export(node, [](SceneExporter& e) { e.update = true; }));
  EXPECT_TRUE(Export(node, [node](SceneExporter& e) {
    e.update = true;
    e.changedNodes.insert(node);
  }));
}

TEST_F(MeshExportTest, FrameRoadWritesAMeshWhereItsValidityBegins) {
  INode* still = Add(L"Still", hostrt::MakeConvertibleGeometry(Square()));
  INode* moving = Add(L"Moving", hostrt::MakeDeformableMesh({{0, Square()}, {160, Square()}}));
  struct Case {
    const char* name;
    INode* node;
    TimeValue time;
    bool exported;
  };
  const Case cases[] = {
      {"unchanged, first frame", still, 0, true},
      {"unchanged, later frame", still, 160, false},
      {"changing where its key begins", moving, 160, true},
      {"changing between keys", moving, 320, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Export(c.node,
                     [&c](SceneExporter& e) {
                       e.animation = true;
                       e.range.start = 0;
                       e.range.time = c.time;
                     }),
              c.exported)
        << c.name;
  }
}

}  // namespace
