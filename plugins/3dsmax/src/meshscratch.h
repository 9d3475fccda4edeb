// The working memory of the mesh conversions of one export. It is handed from one conversion to
// the next (the next node, the next part, the next frame), so that a large mesh is converted in
// pages already in use: fresh pages from the system cost more than the conversion itself.
#pragma once

// Project
#include "slotmesh.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Standard library
#include <vector>

struct MeshScratch {
  VertexNormalPool normalPool;
  std::vector<VertexNormalSet> normalSets;
  WeldTable weldTable{0};
  // The arrays of the last part written, taken back from it.
  SlotArrays arrays;
};
