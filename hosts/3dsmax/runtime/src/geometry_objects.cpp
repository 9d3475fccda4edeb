// Own header
#include "hostrt/geometry_objects.h"

// Project
#include "runtime_object.h"

// Host SDK
#include <MeshNormalSpec.h>
#include <inode.h>
#include <mesh.h>
#include <triobj.h>

// Standard library
#include <algorithm>
#include <stdexcept>
#include <string>

namespace hostrt {

namespace {

// Turns a MeshDescription into geometry objects that the host can evaluate, convert and measure.
// Each Make function constructs an object whose constructor calls BuildMesh, which checks the
// whole description before it fills a Mesh. MeshGeometry answers conversions and bounding boxes
// from the mesh that its subclass returns through MeshAt: StaticGeometry holds one mesh, while
// DeformableGeometry holds one per key and may blend two neighbours. A conversion to a triangle
// object hands out a separate temporary copy, so changes to it do not reach the source.
void CheckIndex(int index, std::size_t count, const std::string& what, std::size_t face, int corner) {
  // With a count of 4, index 3 passes while 4 and -1 throw; with a count of 0 no index passes.
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    throw std::invalid_argument("mesh description: " + what + " index " + std::to_string(index) + " of face " +
                                std::to_string(face) + " corner " + std::to_string(corner) + " is outside 0.." +
                                std::to_string(count) + " (exclusive)");
  }
}

// Throws at the first bad value and changes nothing, so BuildMesh can run it before touching its
// target and then copy the indices without checking them again.
void CheckDescription(const MeshDescription& d) {
  for (std::size_t f = 0; f < d.faces.size(); ++f) {
    for (int c = 0; c < 3; ++c) {
      CheckIndex(d.faces[f].v[c], d.vertices.size(), "vertex", f, c);
    }
  }
  for (const MeshDescription::MapChannel& map : d.maps) {
    if (map.channel < 0 || map.channel >= MAX_MESHMAPS) {
      throw std::invalid_argument("mesh description: map channel " + std::to_string(map.channel) + " is outside 0.." +
                                  std::to_string(MAX_MESHMAPS - 1));
    }
    // Map faces pair with mesh faces by position, so a channel needs exactly one for each mesh
    // face, though its vertex count may differ from the mesh's.
    if (map.faces.size() != d.faces.size()) {
      throw std::invalid_argument("mesh description: map channel " + std::to_string(map.channel) + " has " +
                                  std::to_string(map.faces.size()) + " faces for " + std::to_string(d.faces.size()) +
                                  " mesh faces");
    }
    for (std::size_t f = 0; f < map.faces.size(); ++f) {
      for (int c = 0; c < 3; ++c) {
        CheckIndex(map.faces[f][c], map.vertices.size(), "map " + std::to_string(map.channel) + " vertex", f, c);
      }
    }
  }
  if (d.specifiedNormals) {
    const MeshDescription::SpecifiedNormals& n = *d.specifiedNormals;
    // There may be fewer explicit flags than normals, since BuildMesh takes a missing flag as not
    // explicit; more flags than normals is an error.
    if (n.faces.size() != d.faces.size() || n.explicitFlags.size() > n.normals.size()) {
      throw std::invalid_argument("mesh description: specified normals have " + std::to_string(n.faces.size()) +
                                  " faces for " + std::to_string(d.faces.size()) + " mesh faces and " +
                                  std::to_string(n.explicitFlags.size()) + " explicit flags for " +
                                  std::to_string(n.normals.size()) + " normals");
    }
    for (std::size_t f = 0; f < n.faces.size(); ++f) {
      for (int c = 0; c < 3; ++c) {
        // -1 marks a corner without a specified normal and is let through; another negative index,
        // such as -2, throws.
        if (n.faces[f][c] != -1) {
          CheckIndex(n.faces[f][c], n.normals.size(), "normal", f, c);
        }
      }
    }
  }
}

// The mesh's box, under the node's object transform when there is a node.
void MeshBox(Mesh& mesh, TimeValue t, INode* inode, Box3& box) {
  if (inode == nullptr) {
    box = mesh.getBoundingBox();
    return;
  }
  // The node's matrix puts the box in world space; without a node the box stays in the mesh's own
  // coordinates.
  Matrix3 tm = inode->GetObjTMAfterWSM(t);
  box = mesh.getBoundingBox(&tm);
}

// The editable mesh: the scene's own triangle object.
class EditableMesh : public RuntimeObject<TriObject> {
 public:
  // A bad description throws out of the constructor, so no half-built object reaches the caller.
  explicit EditableMesh(const MeshDescription& d) : RuntimeObject<TriObject>(triObjectClassID, L"Editable Mesh") {
    BuildMesh(d, mesh);
  }
};

// A copy of a mesh handed out by a conversion.
class TemporaryTriObject : public RuntimeObject<TriObject> {
 public:
  explicit TemporaryTriObject(const Mesh& source) : RuntimeObject<TriObject>(triObjectClassID, L"Editable Mesh") {
    mesh = source;
  }
};

// Geometry that is not a triangle object; converts through a temporary copy of its mesh at t.
class MeshGeometry : public RuntimeObject<GeomObject> {
 public:
  // convertible decides whether a triangle mesh is offered; conversion to the object's own class
  // works either way.
  MeshGeometry(Class_ID classId, std::wstring className, bool convertible)
      : RuntimeObject<GeomObject>(classId, std::move(className)), convertible_(convertible) {}

  int CanConvertToType(Class_ID obtype) override {
    if (obtype == ClassID()) {
      return 1;
    }
    return convertible_ && obtype == triObjectClassID ? 1 : 0;
  }
  // Gives this object itself for its own class, a new temporary for a triangle object, and null
  // otherwise. A caller must compare the result with the source before deleting it, as
  // MeshVertices in the hair modifier does.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override {
    if (obtype == ClassID()) {
      return this;
    }
    if (!convertible_ || obtype != triObjectClassID) {
      return nullptr;
    }
    auto copy = std::make_unique<TemporaryTriObject>(MeshAt(t));
    copy->MarkTemporary();
    // From here the caller owns the copy; until this point the unique_ptr would free it if
    // something threw.
    return copy.release();
  }
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override {
    (void)vp;
    MeshBox(MeshAt(t), t, inode, box);
  }
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override {
    (void)inode;
    (void)vp;
    box = MeshAt(t).getBoundingBox();
  }

 protected:
  // The mesh at t, as a reference into the object's own storage. DeformableGeometry reuses one
  // buffer for its blends, so a later call may overwrite an earlier result.
  virtual Mesh& MeshAt(TimeValue t) = 0;

 private:
  bool convertible_;
};

class StaticGeometry : public MeshGeometry {
 public:
  StaticGeometry(const MeshDescription& d, Class_ID classId, std::wstring className, bool convertible)
      : MeshGeometry(classId, std::move(className), convertible) {
    BuildMesh(d, mesh_);
  }

 protected:
  Mesh& MeshAt(TimeValue t) override {
    (void)t;
    return mesh_;
  }

 private:
  Mesh mesh_;
};

class DeformableGeometry : public MeshGeometry {
 public:
  DeformableGeometry(std::vector<DeformableKey> keys, bool interpolate)
      : MeshGeometry(Class_ID(0x5AF85DE0, 0x3E6B1C42), L"Deformable Mesh", true), interpolate_(interpolate) {
    if (keys.empty()) {
      throw std::invalid_argument("deformable mesh: no keys");
    }
    // KeyAtOrBefore searches by halves and needs ascending times; sorting also puts equal times
    // side by side for the duplicate check below.
    std::sort(keys.begin(), keys.end(), [](const DeformableKey& a, const DeformableKey& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0 && keys[i].time == keys[i - 1].time) {
        throw std::invalid_argument("deformable mesh: two keys at tick " + std::to_string(keys[i].time));
      }
      // times_ and meshes_ grow together, so an index names the same key in both.
      times_.push_back(keys[i].time);
      meshes_.emplace_back();
      BuildMesh(keys[i].mesh, meshes_.back());
    }
  }

  int IsDeformable() override { return 1; }

  // The range around t in which MeshAt gives the same mesh. With keys at 0, 160 and 320 and no
  // blending, t = 200 gives 160..319; when the keys at 160 and 320 blend, it gives 200..200.
  Interval ObjectValidity(TimeValue t) override {
    if (times_.size() == 1) {
      return FOREVER;
    }
    const std::size_t i = KeyAtOrBefore(t);
    if (Between(t, i)) {
      return Interval(t, t);
    }
    TimeValue start = i == 0 ? TIME_NegInfinity : times_[i];
    TimeValue end = i + 1 < times_.size() ? times_[i + 1] - 1 : TIME_PosInfinity;
    // When the vertices start to move right after key i, its mesh holds no longer than the key's
    // own tick. For a t before the first key, that leaves negative infinity up to the first key.
    if (Blends(i)) {
      end = times_[i];
    }
    if (i > 0 && Blends(i - 1)) {
      start = times_[i];
    }
    return Interval(start, end);
  }

 protected:
  Mesh& MeshAt(TimeValue t) override {
    const std::size_t i = KeyAtOrBefore(t);
    if (!Between(t, i)) {
      return meshes_[i];
    }
    // Computed in double, so there is no integer division or overflow. With keys at 0 and 400, t =
    // 100 gives u = 0.25, and a vertex going from z = 0 to z = 8 lands on z = 2.
    const double u = (static_cast<double>(t) - times_[i]) / (static_cast<double>(times_[i + 1]) - times_[i]);
    // Faces, maps and normals are taken from key i unchanged; only the vertex positions are
    // blended. The fresh copy also discards the previous blend.
    blended_ = meshes_[i];
    const Mesh& next = meshes_[i + 1];
    for (int v = 0; v < blended_.getNumVerts(); ++v) {
      const Point3& a = meshes_[i].verts[v];
      const Point3& b = next.verts[v];
      blended_.verts[v] = a + (b - a) * static_cast<float>(u);
    }
    return blended_;
  }

 private:
  // The last key at or before t, or 0 when t lies before the first key.
  std::size_t KeyAtOrBefore(TimeValue t) const {
    // upper_bound finds the first key after t, so the wanted key is the one before it. With times
    // 0, 160 and 320, t = 200 finds index 2 and gives 1, and t = 160 also gives 1.
    const auto after = std::upper_bound(times_.begin(), times_.end(), t);
    return after == times_.begin() ? 0 : static_cast<std::size_t>(after - times_.begin()) - 1;
  }
  // Whether t lies strictly between key i and the next one, whose meshes blend.
  bool Between(TimeValue t, std::size_t i) const { return Blends(i) && t > times_[i] && t < times_[i + 1]; }
  // Whether the vertices move from key i to key i + 1.
  bool Blends(std::size_t i) const {
    // Only the vertex counts are compared; with unequal counts key i's mesh holds until the next
    // key. The test of i + 1 must stay ahead of the read of meshes_[i + 1].
    return interpolate_ && i + 1 < times_.size() && meshes_[i].getNumVerts() == meshes_[i + 1].getNumVerts();
  }

  bool interpolate_;
  std::vector<TimeValue> times_;
  std::vector<Mesh> meshes_;
  Mesh blended_;
};

}  // namespace

// The check runs before FreeAll, so a bad description throws and leaves mesh as it was; a good one
// replaces the old contents.
void BuildMesh(const MeshDescription& d, Mesh& mesh) {
  CheckDescription(d);
  mesh.FreeAll();
  mesh.setNumVerts(static_cast<int>(d.vertices.size()));
  std::copy(d.vertices.begin(), d.vertices.end(), mesh.verts);
  mesh.setNumFaces(static_cast<int>(d.faces.size()));
  for (std::size_t f = 0; f < d.faces.size(); ++f) {
    Face& face = mesh.faces[f];
    // DWORD is unsigned, so a negative index would turn into a huge one; CheckDescription has
    // already ruled that out.
    face.setVerts(DWORD(d.faces[f].v[0]), DWORD(d.faces[f].v[1]), DWORD(d.faces[f].v[2]));
    face.setSmGroup(d.faces[f].smGroup);
    face.setEdgeVisFlags(1, 1, 1);
    face.setMatID(d.faces[f].matId);
  }
  for (const MeshDescription::MapChannel& map : d.maps) {
    mesh.setMapSupport(map.channel, TRUE);
    mesh.setNumMapVerts(map.channel, static_cast<int>(map.vertices.size()));
    std::copy(map.vertices.begin(), map.vertices.end(), mesh.mapVerts(map.channel));
    // The loop below writes one map face per mesh face, which is why the mesh's face count is set
    // before the maps are filled.
    TVFace* faces = mesh.mapFaces(map.channel);
    for (std::size_t f = 0; f < map.faces.size(); ++f) {
      faces[f].setTVerts(DWORD(map.faces[f][0]), DWORD(map.faces[f][1]), DWORD(map.faces[f][2]));
    }
  }
  if (d.specifiedNormals) {
    const MeshDescription::SpecifiedNormals& n = *d.specifiedNormals;
    mesh.SpecifyNormals();
    MeshNormalSpec* spec = mesh.GetSpecifiedNormals();
    spec->SetNumNormals(static_cast<int>(n.normals.size()));
    for (std::size_t i = 0; i < n.normals.size(); ++i) {
      spec->Normal(static_cast<int>(i)) = n.normals[i];
      spec->SetNormalExplicit(static_cast<int>(i), i < n.explicitFlags.size() && n.explicitFlags[i]);
    }
    for (std::size_t f = 0; f < n.faces.size(); ++f) {
      for (int c = 0; c < 3; ++c) {
        // A corner marked -1 gets no index and keeps what SpecifyNormals left there.
        if (n.faces[f][c] >= 0) {
          spec->SetNormalIndex(static_cast<int>(f), c, n.faces[f][c]);
        }
      }
    }
  }
}

std::unique_ptr<Object> MakeEditableMesh(const MeshDescription& description) {
  return std::make_unique<EditableMesh>(description);
}

// The object reports a box class id while it holds the given mesh, so callers reach the triangles
// through ConvertToType.
std::unique_ptr<Object> MakeConvertibleGeometry(const MeshDescription& description) {
  return std::make_unique<StaticGeometry>(description, Class_ID(kBoxClassPartA, 0), L"Box", true);
}

std::unique_ptr<Object> MakeBoneObject(const MeshDescription& description) {
  return std::make_unique<StaticGeometry>(description, Class_ID(kBoneClassPartA, kBoneClassPartB), L"BoneGeometry",
                                          true);
}

std::unique_ptr<Object> MakeFilteredGeometry(const MeshDescription& description) {
  return std::make_unique<StaticGeometry>(description, Class_ID(kFilteredClassPartA, kFilteredClassPartB),
                                          L"Filtered Geometry", true);
}

// The false makes CanConvertToType refuse triObjectClassID and ConvertToType return null for it.
std::unique_ptr<Object> MakeNonConvertibleGeometry(const MeshDescription& description) {
  return std::make_unique<StaticGeometry>(description, Class_ID(0x7B2E4C11, 0x1D9A3F05), L"Non-convertible Geometry",
                                          false);
}

// Throws when keys is empty, when two keys share a tick or when a key's mesh description is
// invalid.
std::unique_ptr<Object> MakeDeformableMesh(std::vector<DeformableKey> keys, bool interpolate) {
  return std::make_unique<DeformableGeometry>(std::move(keys), interpolate);
}

}  // namespace hostrt
