// Triangle layouts of photometric lights that have an extent: a shape polygon, a cylinder given
// as two opposite rings of points, and a sphere of 30 rings by 30 sectors.
#pragma once

namespace qel {
class TriangleObject;
}

// The shape polygon's triangles: (0, 1, 2) for three points, (0, 1, 2) and (0, 2, 3) for four,
// none for any other count.
void AddShapeLightTriangles(qel::TriangleObject& mesh, int pointCount);

// Whether a cylinder's point list can form the cylinder's triangles: at least two points, so
// that each ring holds one point at least.
bool IsCylinderBuildable(int pointCount);

// The cylinder's triangles over two rings of pointCount / 2 points: both cap fans, the sides,
// then the closing side; 4h - 4 triangles for rings of h points. Adds nothing for a point count
// that IsCylinderBuildable refuses.
void AddCylinderLightTriangles(qel::TriangleObject& mesh, int pointCount);

// The sphere's 900 vertices scaled by radius, one unit normal per vertex, and 1682 triangles
// (those at the poles have no area).
void AddSphereLightGeometry(qel::TriangleObject& mesh, float radius);

// Lumen factor of a shape light: 4 for the diffuse distribution (code 2), else 1.
float ShapeLightFactor(int distribution);
