// Own header
#include "vertexnormals.h"

// Host SDK
#include <MeshNormalSpec.h>
#include <mesh.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <utility>

VertexNormal::VertexNormal(const Point3& normal, DWORD smooth) : normal(normal), smooth(smooth), init(true) {}

VertexNormal::~VertexNormal() {
  std::unique_ptr<VertexNormal> rest = std::move(next);
  while (rest) {
    rest = std::move(rest->next);
  }
}

void VertexNormal::AddNormal(const Point3& n, DWORD s) {
  VertexNormal* entry = this;
  while (entry->init && (entry->smooth & s) == 0) {
    if (!entry->next) {
      entry->next = std::make_unique<VertexNormal>(n, s);
      return;
    }
    entry = entry->next.get();
  }
  entry->normal += n;
  entry->smooth |= s;
  entry->init = true;
}

Point3 VertexNormal::GetNormal(DWORD s) const {
  const VertexNormal* entry = this;
  while ((entry->smooth & s) == 0 && entry->next) {
    entry = entry->next.get();
  }
  return entry->normal;
}

void VertexNormal::Normalize() {
  for (VertexNormal* entry = this; entry != nullptr; entry = entry->next.get()) {
    std::unique_ptr<VertexNormal>* link = &entry->next;
    while (*link) {
      if (((*link)->smooth & entry->smooth) != 0) {
        entry->normal += (*link)->normal;
        std::unique_ptr<VertexNormal> rest = std::move((*link)->next);
        *link = std::move(rest);
      } else {
        link = &(*link)->next;
      }
    }
    entry->normal = entry->normal.Normalize();
  }
}

Point3 VertexNormalSet::GetNormal(int face, DWORD smooth) const {
  const auto found = explicitNormals.find(face);
  if (found != explicitNormals.end()) {
    return found->second;
  }
  return head.GetNormal(smooth);
}

float CornerAngle(const Mesh& mesh, int face, int corner) {
  const Face& f = mesh.faces[face];
  const Point3& p = mesh.verts[f.v[corner]];
  Point3 e1 = mesh.verts[f.v[(corner + 1) % 3]] - p;
  Point3 e2 = mesh.verts[f.v[(corner + 2) % 3]] - p;
  const float l1 = e1.FLength();
  if (l1 == 0.0f) {
    return 0.0f;
  }
  e1 = e1 / l1;
  const float l2 = e2.FLength();
  if (l2 == 0.0f) {
    return 0.0f;
  }
  e2 = e2 / l2;
  const float d = std::clamp(DotProd(e1, e2), -1.0f, 1.0f);
  return std::acos(d);
}

std::vector<VertexNormalSet> ComputeVertexNormals(Mesh& mesh) {
  MeshNormalSpec* spec = mesh.GetSpecifiedNormals();
  const int numVerts = mesh.getNumVerts();
  std::vector<VertexNormalSet> sets(static_cast<std::size_t>(std::max(numVerts, 0)));
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces[f];
    if (face.v[0] >= static_cast<DWORD>(numVerts) || face.v[1] >= static_cast<DWORD>(numVerts) ||
        face.v[2] >= static_cast<DWORD>(numVerts)) {
      continue;
    }
    const Point3& p0 = mesh.verts[face.v[0]];
    const Point3& p1 = mesh.verts[face.v[1]];
    const Point3& p2 = mesh.verts[face.v[2]];
    // Not normalised: its length is twice the face's area, which weights the contribution.
    const Point3 fn = CrossProd(p1 - p0, p2 - p1);
    for (int c = 0; c < 3; ++c) {
      VertexNormalSet& set = sets[face.v[c]];
      if (spec != nullptr) {
        const int id = spec->GetNormalIndex(f, c);
        if (id >= 0 && spec->GetNormalExplicit(id)) {
          set.SetExplicitNormal(spec->GetNormal(f, c), f);
          continue;
        }
      }
      set.AddNormal(fn * CornerAngle(mesh, f, c), face.smGroup);
    }
  }
  for (VertexNormalSet& set : sets) {
    set.Normalize();
  }
  return sets;
}
