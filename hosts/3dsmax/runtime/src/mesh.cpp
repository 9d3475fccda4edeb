// Own header
#include <mesh.h>

// Host SDK
#include <MeshNormalSpec.h>

// Standard library
#include <algorithm>

namespace {

// A negative count counts as 0.
std::size_t Count(int ct) { return ct > 0 ? static_cast<std::size_t>(ct) : 0u; }

// Resizes to ct elements; without keep every element is reset.
template <class T>
void Resize(std::vector<T>& items, int ct, BOOL keep) {
  // With keep, growing from 4 to 6 leaves the first four as they are and adds two; shrinking to 3
  // drops the last.
  if (!keep) {
    items.clear();
  }
  items.resize(Count(ct));
}

}  // namespace

MeshMap::MeshMap() = default;

MeshMap::MeshMap(const MeshMap& other) : flags(other.flags), verts_(other.verts_), faces_(other.faces_) { Repoint(); }

MeshMap& MeshMap::operator=(const MeshMap& other) {
  if (this != &other) {
    flags = other.flags;
    verts_ = other.verts_;
    faces_ = other.faces_;
    Repoint();
  }
  return *this;
}

MeshMap::~MeshMap() = default;

void MeshMap::setNumVerts(int vc, BOOL keep) {
  Resize(verts_, vc, keep);
  // Resizing can move the storage, so tv is taken anew. Pointers that callers fetched earlier are
  // no longer valid.
  Repoint();
}

void MeshMap::setNumFaces(int fc, BOOL keep) {
  Resize(faces_, fc, keep);
  Repoint();
}

void MeshMap::SetFlag(DWORD fl) { flags |= fl; }

void MeshMap::ClearFlag(DWORD fl) { flags &= ~fl; }

void MeshMap::Clear() {
  flags = 0;
  verts_.clear();
  faces_.clear();
  Repoint();
}

// The vectors are the real data; vnum, fnum, tv and tf only mirror them. Every method that changes
// a vector's size must end with this call. An empty vector gives a null pointer.
void MeshMap::Repoint() {
  vnum = static_cast<int>(verts_.size());
  fnum = static_cast<int>(faces_.size());
  tv = verts_.empty() ? nullptr : verts_.data();
  tf = faces_.empty() ? nullptr : faces_.data();
}

Mesh::Mesh() = default;

// The copy is deep: the normals are cloned, since each mesh owns its own, and the maps set their
// own pointers as they are copied. Repoint then fills in the counts and pointers, which are not in
// the list above it.
Mesh::Mesh(const Mesh& other)
    : BaseInterfaceServer(),
      vertStore_(other.vertStore_),
      faceStore_(other.faceStore_),
      maps_(other.maps_),
      normalSpec_(other.normalSpec_ ? std::make_unique<MeshNormalSpec>(*other.normalSpec_) : nullptr),
      bdgBox_(other.bdgBox_) {
  Repoint();
}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    vertStore_ = other.vertStore_;
    faceStore_ = other.faceStore_;
    maps_ = other.maps_;
    normalSpec_ = other.normalSpec_ ? std::make_unique<MeshNormalSpec>(*other.normalSpec_) : nullptr;
    bdgBox_ = other.bdgBox_;
    Repoint();
  }
  return *this;
}

Mesh::~Mesh() = default;

BOOL Mesh::setNumVerts(int ct, BOOL keep, BOOL synchSel) {
  (void)synchSel;
  Resize(vertStore_, ct, keep);
  Repoint();
  return TRUE;
}

BOOL Mesh::setNumFaces(int ct, BOOL keep, BOOL synchSel) {
  (void)synchSel;
  Resize(faceStore_, ct, keep);
  // Face i of a map and of the normals belongs to face i of the mesh, so their face counts must
  // follow. The vertex counts of the maps are independent and stay.
  for (MeshMap& map : maps_) {
    if (map.IsUsed()) {
      map.setNumFaces(ct, keep);
    }
  }
  if (normalSpec_) {
    normalSpec_->SetNumFaces(ct);
  }
  Repoint();
  return TRUE;
}

void Mesh::setNumMaps(int ct, BOOL keep) {
  if (!keep) {
    maps_.clear();
  }
  // The count is held between 0 and MAX_MESHMAPS. Growing may move the maps, so a reference from
  // Map must be fetched again.
  maps_.resize(std::min(Count(ct), static_cast<std::size_t>(MAX_MESHMAPS)));
}

// Guards the map accessors below: an index out of range or an unused map yields 0 or null from the
// getters and makes the setters do nothing.
BOOL Mesh::mapSupport(int mp) const {
  return mp >= 0 && mp < getNumMaps() && maps_[static_cast<std::size_t>(mp)].IsUsed();
}

void Mesh::setMapSupport(int mp, BOOL support) {
  if (mp < 0 || mp >= MAX_MESHMAPS) {
    return;
  }
  if (mp >= getNumMaps()) {
    if (!support) {
      return;
    }
    // With two maps, switching on map 4 grows the list to five; maps 2 and 3 are created along
    // with it but not switched on.
    setNumMaps(mp + 1, TRUE);
  }
  MeshMap& map = maps_[static_cast<std::size_t>(mp)];
  if (support) {
    // A map already in use keeps its data. A new one gets one face per mesh face but no vertices,
    // so setNumMapVerts has to follow.
    if (!map.IsUsed()) {
      map.SetFlag(1);
      map.setNumFaces(numFaces);
    }
  } else {
    map.Clear();
  }
}

void Mesh::setNumMapVerts(int mp, int ct, BOOL keep) {
  if (mapSupport(mp)) {
    maps_[static_cast<std::size_t>(mp)].setNumVerts(ct, keep);
  }
}

int Mesh::getNumMapVerts(int mp) const { return mapSupport(mp) ? maps_[static_cast<std::size_t>(mp)].vnum : 0; }

void Mesh::setNumMapFaces(int mp, int ct, BOOL keep, int oldCt) {
  (void)oldCt;
  if (mapSupport(mp)) {
    maps_[static_cast<std::size_t>(mp)].setNumFaces(ct, keep);
  }
}

UVVert* Mesh::mapVerts(int mp) const { return mapSupport(mp) ? maps_[static_cast<std::size_t>(mp)].tv : nullptr; }

TVFace* Mesh::mapFaces(int mp) const { return mapSupport(mp) ? maps_[static_cast<std::size_t>(mp)].tf : nullptr; }

// Does not check the index: the caller must pass one from 0 to getNumMaps() - 1. Unlike mapVerts,
// it also returns a map that is not in use.
MeshMap& Mesh::Map(int mp) { return maps_[static_cast<std::size_t>(mp)]; }

void Mesh::SpecifyNormals() {
  // Normals that already exist are kept. New ones start with the current face count, and
  // setNumFaces keeps that in step from then on.
  if (!normalSpec_) {
    normalSpec_ = std::make_unique<MeshNormalSpec>();
    normalSpec_->SetNumFaces(numFaces);
  }
}

void Mesh::ClearSpecifiedNormals() { normalSpec_.reset(); }

MeshNormalSpec* Mesh::GetSpecifiedNormals() { return normalSpec_.get(); }

void Mesh::buildBoundingBox() {
  bdgBox_.Init();
  for (const Point3& p : vertStore_) {
    bdgBox_ += p;
  }
}

Box3 Mesh::getBoundingBox(Matrix3* tm) {
  // Without a matrix the stored box is recalculated and returned. With one, the result is local
  // and the stored box stays as it was.
  if (tm == nullptr) {
    buildBoundingBox();
    return bdgBox_;
  }
  // p * tm and the box's growth, inline: this runs over every vertex of every exported mesh.
  Box3 box;
  if (vertStore_.empty()) {
    return box;
  }
  const Point3 r0 = tm->GetRow(0);
  const Point3 r1 = tm->GetRow(1);
  const Point3 r2 = tm->GetRow(2);
  const Point3 r3 = tm->GetRow(3);
  // Points are row vectors, so row 3 of the matrix is the translation. With identity rows 0 to 2
  // and row 3 of (10, 0, 0), the point (1, 2, 3) becomes (11, 2, 3).
  const auto transform = [&](const Point3& p) {
    return Point3(p.x * r0.x + p.y * r1.x + p.z * r2.x + r3.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + r3.y,
                  p.x * r0.z + p.y * r1.z + p.z * r2.z + r3.z);
  };
  // Both corners start at the first vertex, not at zero, which would pull the origin into the box:
  // x values of 5 and 8 must give 5 to 8. This is why the empty mesh returns earlier.
  Point3 lo = transform(vertStore_.front());
  Point3 hi = lo;
  for (std::size_t i = 1; i < vertStore_.size(); ++i) {
    const Point3 q = transform(vertStore_[i]);
    lo = Point3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
    hi = Point3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
  }
  box += lo;
  box += hi;
  return box;
}

void Mesh::FreeAll() {
  vertStore_.clear();
  faceStore_.clear();
  maps_.clear();
  normalSpec_.reset();
  bdgBox_.Init();
  Repoint();
}

// Plays the same part as MeshMap::Repoint for the mesh's own vertices and faces: it must run after
// each change in size, or numVerts, numFaces, verts and faces describe the old storage.
void Mesh::Repoint() {
  numVerts = static_cast<int>(vertStore_.size());
  numFaces = static_cast<int>(faceStore_.size());
  verts = vertStore_.empty() ? nullptr : vertStore_.data();
  faces = faceStore_.empty() ? nullptr : faceStore_.data();
}
