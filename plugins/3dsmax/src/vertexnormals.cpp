// Own header
#include "vertexnormals.h"

// Project
#include "arccosine.h"
#include "simdsupport.h"
#include "unitvector.h"

// Host SDK
#include <MeshNormalSpec.h>
#include <mesh.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// acos of the dot product of two unit directions, clamped to [-1, 1].
float AngleOfUnits(float dot) { return ArcCosine(std::clamp(dot, -1.0f, 1.0f)); }

bool FaceInMesh(const Face& face, DWORD numVerts) {
  return face.v[0] < numVerts && face.v[1] < numVerts && face.v[2] < numVerts;
}

// Whether the corner has an explicit specified normal.
bool IsExplicit(MeshNormalSpec* spec, int face, int corner) {
  if (spec == nullptr) {
    return false;
  }
  const int id = spec->GetNormalIndex(face, corner);
  return id >= 0 && spec->GetNormalExplicit(id);
}

// The faces of a mesh are weighed in batches: first every face's normal and the clamped cosines of
// its corners, eight or four faces at a time where the processor has SIMD registers, then the arc
// cosines in one run, then the sums in face order. The cosines come from the face's edges
// a = P1 - P0, b = P2 - P1, c = P0 - P2, each measured and normalised once: a corner's second edge
// is the negated edge of another corner, so its dot product is the negated one of the shared unit
// edges, the same value as in CornerAngle (only a zero may change its sign, which acos does not
// see). Every lane performs the scalar operations in the scalar order, so all forms give the same
// bits. Faces with an edge length that is not finite go through CornerAngle itself.
class CornerWeights {
 public:
  static constexpr int kFaces = 256;

  // Adds face f, whose vertices must lie inside the mesh, with its edges.
  void Add(const Mesh& mesh, int f);
  bool Full() const { return count == kFaces; }
  // Computes the normals, angles and explicit corners of the faces added; then the batch is read
  // with FaceIndex, Explicit and Weighted.
  void Resolve(const Mesh& mesh, MeshNormalSpec* spec);
  int Count() const { return count; }
  int FaceIndex(int i) const { return faces[i]; }
  // The face's normal times the corner's weight: what the corner adds to its vertex.
  Point3 Weighted(int i, int corner) const { return Point3(wx[corner][i], wy[corner][i], wz[corner][i]); }
  // Whether the corner has an explicit normal, which it keeps instead of adding a weight.
  bool Explicit(int i, int corner) const { return (explicitMask[i] >> corner) & 1; }
  // Whether any face of the batch has an explicit corner.
  bool AnyExplicit() const { return explicitCorners != 0; }
  void Restart() { count = 0; }

 private:
  // Face i's normal, the clamped cosines of its corners, and whether its edges have a length that
  // is finite and which are zero (bit 0: a, 1: b, 2: c; bit 3: all finite).
  void Scalar(int i);
#ifdef NYV_SIMD_SSE2
  void FourFaces(int i);
#endif
#ifdef NYV_SIMD_AVX
  NYV_TARGET_AVX void EightFaces(int i);
#endif

  int count = 0;
  int faces[kFaces];
  // The edges a, b and c of each face, one array per coordinate.
  float ax[kFaces], ay[kFaces], az[kFaces];
  float bx[kFaces], by[kFaces], bz[kFaces];
  float cx[kFaces], cy[kFaces], cz[kFaces];
  // Not normalised: its length is twice the face's area, which weights the contribution.
  float nx[kFaces], ny[kFaces], nz[kFaces];
  unsigned char edges[kFaces];
  unsigned char explicitMask[kFaces];  // bit c: corner c has an explicit normal
  unsigned char explicitCorners = 0;
  float weights[3][kFaces];                           // per corner: the clamped cosine, then the angle
  float wx[3][kFaces], wy[3][kFaces], wz[3][kFaces];  // per corner: the normal times the angle
};

constexpr unsigned char kFinite = 8;

void CornerWeights::Scalar(int i) {
  const Point3 a(ax[i], ay[i], az[i]);
  const Point3 b(bx[i], by[i], bz[i]);
  const Point3 c(cx[i], cy[i], cz[i]);
  const Point3 n = CrossProd(a, b);
  nx[i] = n.x;
  ny[i] = n.y;
  nz[i] = n.z;
  const float la = a.FLength();
  const float lb = b.FLength();
  const float lc = c.FLength();
  const Point3 ua = la != 0.0f ? a / la : a;
  const Point3 ub = lb != 0.0f ? b / lb : b;
  const Point3 uc = lc != 0.0f ? c / lc : c;
  weights[0][i] = std::clamp(-DotProd(ua, uc), -1.0f, 1.0f);
  weights[1][i] = std::clamp(-DotProd(ub, ua), -1.0f, 1.0f);
  weights[2][i] = std::clamp(-DotProd(uc, ub), -1.0f, 1.0f);
  const bool finite = std::isfinite(la) && std::isfinite(lb) && std::isfinite(lc);
  edges[i] = static_cast<unsigned char>((la == 0.0f ? 1 : 0) | (lb == 0.0f ? 2 : 0) | (lc == 0.0f ? 4 : 0) |
                                        (finite ? kFinite : 0));
}

#ifdef NYV_SIMD_SSE2
namespace sse {

__m128 Length(__m128 x, __m128 y, __m128 z) {
  return _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
}

// l != 0 ? v / l : v
__m128 Divided(__m128 v, __m128 l, __m128 zero) {
  return _mm_or_ps(_mm_and_ps(zero, v), _mm_andnot_ps(zero, _mm_div_ps(v, l)));
}

// std::clamp(-(p . q), -1, 1): a NaN stays NaN, as in the scalar form.
__m128 ClampedNegatedDot(__m128 px, __m128 py, __m128 pz, __m128 qx, __m128 qy, __m128 qz) {
  const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, qx), _mm_mul_ps(py, qy)), _mm_mul_ps(pz, qz));
  const __m128 v = _mm_xor_ps(dot, _mm_set1_ps(-0.0f));
  const __m128 lo = _mm_set1_ps(-1.0f);
  const __m128 hi = _mm_set1_ps(1.0f);
  const __m128 below = _mm_cmplt_ps(v, lo);
  const __m128 above = _mm_cmplt_ps(hi, v);
  const __m128 upper = _mm_or_ps(_mm_and_ps(above, hi), _mm_andnot_ps(above, v));
  return _mm_or_ps(_mm_and_ps(below, lo), _mm_andnot_ps(below, upper));
}

}  // namespace sse

void CornerWeights::FourFaces(int i) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 vax = _mm_loadu_ps(ax + i), vay = _mm_loadu_ps(ay + i), vaz = _mm_loadu_ps(az + i);
  const __m128 vbx = _mm_loadu_ps(bx + i), vby = _mm_loadu_ps(by + i), vbz = _mm_loadu_ps(bz + i);
  const __m128 vcx = _mm_loadu_ps(cx + i), vcy = _mm_loadu_ps(cy + i), vcz = _mm_loadu_ps(cz + i);
  _mm_storeu_ps(nx + i, _mm_sub_ps(_mm_mul_ps(vay, vbz), _mm_mul_ps(vaz, vby)));
  _mm_storeu_ps(ny + i, _mm_sub_ps(_mm_mul_ps(vaz, vbx), _mm_mul_ps(vax, vbz)));
  _mm_storeu_ps(nz + i, _mm_sub_ps(_mm_mul_ps(vax, vby), _mm_mul_ps(vay, vbx)));
  const __m128 la = sse::Length(vax, vay, vaz);
  const __m128 lb = sse::Length(vbx, vby, vbz);
  const __m128 lc = sse::Length(vcx, vcy, vcz);
  const __m128 za = _mm_cmpeq_ps(la, zero);
  const __m128 zb = _mm_cmpeq_ps(lb, zero);
  const __m128 zc = _mm_cmpeq_ps(lc, zero);
  const __m128 uax = sse::Divided(vax, la, za), uay = sse::Divided(vay, la, za), uaz = sse::Divided(vaz, la, za);
  const __m128 ubx = sse::Divided(vbx, lb, zb), uby = sse::Divided(vby, lb, zb), ubz = sse::Divided(vbz, lb, zb);
  const __m128 ucx = sse::Divided(vcx, lc, zc), ucy = sse::Divided(vcy, lc, zc), ucz = sse::Divided(vcz, lc, zc);
  _mm_storeu_ps(weights[0] + i, sse::ClampedNegatedDot(uax, uay, uaz, ucx, ucy, ucz));
  _mm_storeu_ps(weights[1] + i, sse::ClampedNegatedDot(ubx, uby, ubz, uax, uay, uaz));
  _mm_storeu_ps(weights[2] + i, sse::ClampedNegatedDot(ucx, ucy, ucz, ubx, uby, ubz));
  // Finite: below infinity (a NaN compares false).
  const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
  const __m128 finite = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(la, inf), _mm_cmplt_ps(lb, inf)), _mm_cmplt_ps(lc, inf));
  // The lanes' flags as in Scalar, each mask turned into its bit, then narrowed to four bytes.
  const __m128i bits = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_castps_si128(za), _mm_set1_epi32(1)),
                                                 _mm_and_si128(_mm_castps_si128(zb), _mm_set1_epi32(2))),
                                    _mm_or_si128(_mm_and_si128(_mm_castps_si128(zc), _mm_set1_epi32(4)),
                                                 _mm_and_si128(_mm_castps_si128(finite), _mm_set1_epi32(kFinite))));
  const __m128i narrow = _mm_packus_epi16(_mm_packs_epi32(bits, bits), _mm_setzero_si128());
  const int four = _mm_cvtsi128_si32(narrow);
  std::memcpy(edges + i, &four, 4);
}
#endif

#ifdef NYV_SIMD_AVX
namespace avx {

NYV_TARGET_AVX inline __m256 Length(__m256 x, __m256 y, __m256 z) {
  return _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
}

// l != 0 ? v / l : v
NYV_TARGET_AVX inline __m256 Divided(__m256 v, __m256 l, __m256 zero) {
  return _mm256_or_ps(_mm256_and_ps(zero, v), _mm256_andnot_ps(zero, _mm256_div_ps(v, l)));
}

// std::clamp(-(p . q), -1, 1): a NaN stays NaN, as in the scalar form.
NYV_TARGET_AVX inline __m256 ClampedNegatedDot(__m256 px, __m256 py, __m256 pz, __m256 qx, __m256 qy, __m256 qz) {
  const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(px, qx), _mm256_mul_ps(py, qy)), _mm256_mul_ps(pz, qz));
  const __m256 v = _mm256_xor_ps(dot, _mm256_set1_ps(-0.0f));
  const __m256 lo = _mm256_set1_ps(-1.0f);
  const __m256 hi = _mm256_set1_ps(1.0f);
  // Selections by bit masks: blends of comparisons are lowered lane by lane by some compilers.
  const __m256 above = _mm256_cmp_ps(hi, v, _CMP_LT_OQ);
  const __m256 below = _mm256_cmp_ps(v, lo, _CMP_LT_OQ);
  const __m256 upper = _mm256_or_ps(_mm256_and_ps(above, hi), _mm256_andnot_ps(above, v));
  return _mm256_or_ps(_mm256_and_ps(below, lo), _mm256_andnot_ps(below, upper));
}

// value in every lane, as bits.
NYV_TARGET_AVX inline __m256 Bits(int value) { return _mm256_castsi256_ps(_mm256_set1_epi32(value)); }

}  // namespace avx

// FourFaces for eight faces, with the same operations lane by lane.
void CornerWeights::EightFaces(int i) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 vax = _mm256_loadu_ps(ax + i), vay = _mm256_loadu_ps(ay + i), vaz = _mm256_loadu_ps(az + i);
  const __m256 vbx = _mm256_loadu_ps(bx + i), vby = _mm256_loadu_ps(by + i), vbz = _mm256_loadu_ps(bz + i);
  const __m256 vcx = _mm256_loadu_ps(cx + i), vcy = _mm256_loadu_ps(cy + i), vcz = _mm256_loadu_ps(cz + i);
  _mm256_storeu_ps(nx + i, _mm256_sub_ps(_mm256_mul_ps(vay, vbz), _mm256_mul_ps(vaz, vby)));
  _mm256_storeu_ps(ny + i, _mm256_sub_ps(_mm256_mul_ps(vaz, vbx), _mm256_mul_ps(vax, vbz)));
  _mm256_storeu_ps(nz + i, _mm256_sub_ps(_mm256_mul_ps(vax, vby), _mm256_mul_ps(vay, vbx)));
  const __m256 la = avx::Length(vax, vay, vaz);
  const __m256 lb = avx::Length(vbx, vby, vbz);
  const __m256 lc = avx::Length(vcx, vcy, vcz);
  const __m256 za = _mm256_cmp_ps(la, zero, _CMP_EQ_OQ);
  const __m256 zb = _mm256_cmp_ps(lb, zero, _CMP_EQ_OQ);
  const __m256 zc = _mm256_cmp_ps(lc, zero, _CMP_EQ_OQ);
  const __m256 uax = avx::Divided(vax, la, za), uay = avx::Divided(vay, la, za), uaz = avx::Divided(vaz, la, za);
  const __m256 ubx = avx::Divided(vbx, lb, zb), uby = avx::Divided(vby, lb, zb), ubz = avx::Divided(vbz, lb, zb);
  const __m256 ucx = avx::Divided(vcx, lc, zc), ucy = avx::Divided(vcy, lc, zc), ucz = avx::Divided(vcz, lc, zc);
  _mm256_storeu_ps(weights[0] + i, avx::ClampedNegatedDot(uax, uay, uaz, ucx, ucy, ucz));
  _mm256_storeu_ps(weights[1] + i, avx::ClampedNegatedDot(ubx, uby, ubz, uax, uay, uaz));
  _mm256_storeu_ps(weights[2] + i, avx::ClampedNegatedDot(ucx, ucy, ucz, ubx, uby, ubz));
  const __m256 inf = _mm256_set1_ps(std::numeric_limits<float>::infinity());
  const __m256 finite =
      _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(la, inf, _CMP_LT_OQ), _mm256_cmp_ps(lb, inf, _CMP_LT_OQ)),
                    _mm256_cmp_ps(lc, inf, _CMP_LT_OQ));
  // The flags as in FourFaces: the masks turned into their bits, narrowed to eight bytes.
  const __m256 bits =
      _mm256_or_ps(_mm256_or_ps(_mm256_and_ps(za, avx::Bits(1)), _mm256_and_ps(zb, avx::Bits(2))),
                   _mm256_or_ps(_mm256_and_ps(zc, avx::Bits(4)), _mm256_and_ps(finite, avx::Bits(kFinite))));
  const __m128i low = _mm_castps_si128(_mm256_castps256_ps128(bits));
  const __m128i high = _mm_castps_si128(_mm256_extractf128_ps(bits, 1));
  const __m128i narrow = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
  _mm_storel_epi64(reinterpret_cast<__m128i*>(edges + i), narrow);
}
#endif

void CornerWeights::Add(const Mesh& mesh, int f) {
  const int i = count++;
  faces[i] = f;
  const Face& face = mesh.faces[f];
  const Point3& p0 = mesh.verts[face.v[0]];
  const Point3& p1 = mesh.verts[face.v[1]];
  const Point3& p2 = mesh.verts[face.v[2]];
  ax[i] = p1.x - p0.x;
  ay[i] = p1.y - p0.y;
  az[i] = p1.z - p0.z;
  bx[i] = p2.x - p1.x;
  by[i] = p2.y - p1.y;
  bz[i] = p2.z - p1.z;
  cx[i] = p0.x - p2.x;
  cy[i] = p0.y - p2.y;
  cz[i] = p0.z - p2.z;
}

void CornerWeights::Resolve(const Mesh& mesh, MeshNormalSpec* spec) {
  int i = 0;
#ifdef NYV_SIMD_AVX
  if (ProcessorHasAvx()) {
    for (; i + 8 <= count; i += 8) {
      EightFaces(i);
    }
  }
#endif
#ifdef NYV_SIMD_SSE2
  for (; i + 4 <= count; i += 4) {
    FourFaces(i);
  }
#endif
  for (; i < count; ++i) {
    Scalar(i);
  }
  for (int corner = 0; corner < 3; ++corner) {
    ArcCosines(weights[corner], weights[corner], static_cast<std::size_t>(count));
  }
  explicitCorners = 0;
  for (i = 0; i < count; ++i) {
    const int f = faces[i];
    const unsigned char e = edges[i];
    unsigned char mask = 0;
    if (spec != nullptr) {
      for (int corner = 0; corner < 3; ++corner) {
        if (IsExplicit(spec, f, corner)) {
          mask = static_cast<unsigned char>(mask | (1 << corner));
        }
      }
      explicitCorners |= mask;
    }
    explicitMask[i] = mask;
    // The common face: finite edges, none of length 0, so every weight is its angle.
    if (e == kFinite) {
      continue;
    }
    // A corner's edges: corner 0 has a and c, corner 1 b and a, corner 2 c and b.
    const bool zero[3] = {(e & 5) != 0, (e & 3) != 0, (e & 6) != 0};
    for (int corner = 0; corner < 3; ++corner) {
      if ((e & kFinite) == 0) {
        weights[corner][i] = CornerAngle(mesh, f, corner);
      } else if (zero[corner]) {
        weights[corner][i] = 0.0f;
      }
    }
  }
  // What each corner adds to its vertex, formed for the whole batch in one run.
  for (int corner = 0; corner < 3; ++corner) {
    for (i = 0; i < count; ++i) {
      wx[corner][i] = nx[i] * weights[corner][i];
      wy[corner][i] = ny[i] * weights[corner][i];
      wz[corner][i] = nz[i] * weights[corner][i];
    }
  }
}

}  // namespace

void VertexNormal::AddNormal(const Point3& n, DWORD s, VertexNormalPool& pool) {
  VertexNormal* entry = this;
  while (entry->init && (entry->smooth & s) == 0) {
    if (entry->next == kNone) {
      // Link first: appending may move the pool's entries, and entry may be one of them.
      entry->next = static_cast<std::uint32_t>(pool.entries.size());
      pool.entries.emplace_back(n, s);
      return;
    }
    entry = &pool.Entry(entry->next);
  }
  entry->normal += n;
  entry->smooth |= s;
  entry->init = true;
}

Point3 VertexNormal::GetNormal(DWORD s, const VertexNormalPool& pool) const {
  const VertexNormal* entry = this;
  while ((entry->smooth & s) == 0 && entry->next != kNone) {
    entry = &pool.Entry(entry->next);
  }
  return entry->normal;
}

void VertexNormal::Normalize(VertexNormalPool& pool) {
  VertexNormal* entry = this;
  while (true) {
    VertexNormal* before = entry;  // the entry whose link leads to the one looked at
    while (before->next != kNone) {
      VertexNormal& later = pool.Entry(before->next);
      if ((later.smooth & entry->smooth) != 0) {
        entry->normal += later.normal;
        before->next = later.next;  // unlinked; its storage stays in the pool until the pool goes
      } else {
        before = &later;
      }
    }
    entry->normal = UnitVector(entry->normal);
    if (entry->next == kNone) {
      return;
    }
    entry = &pool.Entry(entry->next);
  }
}

void VertexNormalSet::SetExplicitNormal(const Point3& normal, int face) {
  std::vector<ExplicitNormal>& all = pool->explicitNormals;
  if (explicitRange == kNoRange) {
    explicitRange = static_cast<std::uint32_t>(pool->explicitRanges.size());
    pool->explicitRanges.push_back(ExplicitRange{static_cast<std::uint32_t>(all.size()), 0});
  }
  ExplicitRange& range = pool->explicitRanges[explicitRange];
  const auto begin = all.begin() + range.first;
  const auto found =
      std::lower_bound(begin, begin + range.count, face, [](const ExplicitNormal& e, int f) { return e.face < f; });
  if (found != begin + range.count && found->face == face) {
    found->normal = normal;
    return;
  }
  // Inserting moves this vertex's normals to the end of the pool unless they are there already.
  const std::size_t offset = static_cast<std::size_t>(found - begin);
  if (range.first + range.count != all.size()) {
    const std::vector<ExplicitNormal> own(begin, begin + range.count);
    range.first = static_cast<std::uint32_t>(all.size());
    all.insert(all.end(), own.begin(), own.end());
  }
  all.insert(all.begin() + range.first + offset, ExplicitNormal{face, normal});
  ++range.count;
}

bool VertexNormalSet::FindExplicit(int face, Point3& normal) const {
  if (explicitRange == kNoRange) {
    return false;
  }
  if (explicitRange == kUniform) {
    normal = head.normal;
    return true;
  }
  const ExplicitRange& range = pool->explicitRanges[explicitRange];
  const auto begin = pool->explicitNormals.begin() + range.first;
  const auto end = begin + range.count;
  const auto found = std::lower_bound(begin, end, face, [](const ExplicitNormal& e, int f) { return e.face < f; });
  if (found == end || found->face != face) {
    return false;
  }
  normal = found->normal;
  return true;
}

Point3 VertexNormalSet::FindNormal(int face, DWORD smooth) const {
  Point3 normal;
  return FindExplicit(face, normal) ? normal : head.GetNormal(smooth, *pool);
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
  return AngleOfUnits(DotProd(e1, e2));
}

namespace {

// What the first pass learns of one vertex's explicit corners: how many, the first one's normal, and
// whether every later one has the same bits.
struct ExplicitCount {
  std::uint32_t count = 0;
  bool uniform = true;
  Point3 first;

  void Note(const Point3& normal) {
    if (count++ == 0) {
      first = normal;
    } else if (uniform && std::memcmp(&first, &normal, sizeof(Point3)) != 0) {
      uniform = false;
    }
  }
};

}  // namespace

void ComputeVertexNormals(Mesh& mesh, VertexNormalPool& pool, std::vector<VertexNormalSet>& sets) {
  pool.entries.clear();
  pool.explicitNormals.clear();
  pool.explicitRanges.clear();
  MeshNormalSpec* spec = mesh.GetSpecifiedNormals();
  const int numFaces = mesh.getNumFaces();
  const DWORD numVerts = static_cast<DWORD>(std::max(mesh.getNumVerts(), 0));
  sets.assign(numVerts, VertexNormalSet(pool));
  // Explicit corners per vertex, counted in the first pass and placed in the second.
  std::vector<ExplicitCount> explicitPerVertex;
  std::size_t explicitCorners = 0;
  CornerWeights batch;
  for (int next = 0; next < numFaces || batch.Count() > 0;) {
    while (next < numFaces && !batch.Full()) {
      const Face& face = mesh.faces[next];
      if (!FaceInMesh(face, numVerts)) {
        ++next;
        continue;
      }
      // A face explicit at every corner adds no weight, so it needs none.
      if (spec != nullptr && IsExplicit(spec, next, 0) && IsExplicit(spec, next, 1) && IsExplicit(spec, next, 2)) {
        if (explicitPerVertex.empty()) {
          explicitPerVertex.resize(numVerts);
        }
        for (int corner = 0; corner < 3; ++corner) {
          explicitPerVertex[face.v[corner]].Note(spec->GetNormal(next, corner));
        }
        explicitCorners += 3;
      } else {
        batch.Add(mesh, next);
      }
      ++next;
    }
    batch.Resolve(mesh, spec);
    if (!batch.AnyExplicit()) {
      // The common batch: every corner adds its weight.
      for (int i = 0; i < batch.Count(); ++i) {
        const Face& face = mesh.faces[batch.FaceIndex(i)];
        for (int corner = 0; corner < 3; ++corner) {
          sets[face.v[corner]].AddNormal(batch.Weighted(i, corner), face.smGroup);
        }
      }
      batch.Restart();
      continue;
    }
    for (int i = 0; i < batch.Count(); ++i) {
      const int f = batch.FaceIndex(i);
      const Face& face = mesh.faces[f];
      for (int corner = 0; corner < 3; ++corner) {
        if (batch.Explicit(i, corner)) {
          if (explicitPerVertex.empty()) {
            explicitPerVertex.resize(numVerts);
          }
          explicitPerVertex[face.v[corner]].Note(spec->GetNormal(f, corner));
          ++explicitCorners;
          continue;
        }
        sets[face.v[corner]].AddNormal(batch.Weighted(i, corner), face.smGroup);
      }
    }
    batch.Restart();
  }
  if (explicitCorners != 0) {
    // A vertex whose corners are all explicit with one normal gives every face that normal, which
    // the set keeps once. The others' explicit normals are grouped by vertex, each vertex's in face
    // order; a later corner of the same face and vertex replaces the earlier one.
    std::uint32_t first = 0;
    std::size_t listed = 0;
    for (DWORD v = 0; v < numVerts; ++v) {
      const ExplicitCount& own = explicitPerVertex[v];
      if (own.count == 0) {
        continue;
      }
      if (own.uniform && !sets[v].head.init) {
        sets[v].explicitRange = VertexNormalSet::kUniform;
        continue;
      }
      sets[v].explicitRange = static_cast<std::uint32_t>(pool.explicitRanges.size());
      pool.explicitRanges.push_back(ExplicitRange{first, 0});
      first += own.count;
      listed += own.count;
    }
    pool.explicitNormals.resize(listed);
    for (int f = 0; listed != 0 && f < numFaces; ++f) {
      const Face& face = mesh.faces[f];
      if (!FaceInMesh(face, numVerts)) {
        continue;
      }
      for (int corner = 0; corner < 3; ++corner) {
        const std::uint32_t at = sets[face.v[corner]].explicitRange;
        if (at == VertexNormalSet::kUniform || at == VertexNormalSet::kNoRange || !IsExplicit(spec, f, corner)) {
          continue;
        }
        ExplicitRange& range = pool.explicitRanges[at];
        ExplicitNormal* own = pool.explicitNormals.data() + range.first;
        if (range.count == 0 || own[range.count - 1].face != f) {
          ++range.count;
        }
        own[range.count - 1] = ExplicitNormal{f, spec->GetNormal(f, corner)};
      }
    }
  }
  for (VertexNormalSet& set : sets) {
    set.Normalize();
  }
  // The one explicit normal of a uniform vertex, as stored, in its head, which holds no smoothing
  // normal.
  for (DWORD v = 0; v < numVerts && explicitCorners != 0; ++v) {
    if (sets[v].explicitRange == VertexNormalSet::kUniform) {
      sets[v].head.normal = explicitPerVertex[v].first;
    }
  }
}
