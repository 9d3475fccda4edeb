// The welding lists of one mesh part: for every source vertex, the output vertices already made
// from it with their normal and texture coordinate, so that a face corner can reuse one that agrees.
#pragma once

// Host SDK
#include <geom/point3.h>

// Standard library
#include <cstdint>
#include <memory>
#include <vector>

// True when |x| is not above the single-precision machine epsilon; a NaN counts as near zero.
bool NearZero(float x);

// One output vertex of the part being built.
struct WeldNode {
  WeldNode* next = nullptr;
  float u = 0.0f;
  float v = 0.0f;
  Point3 normal;  // object space, before the part's transform
  std::int32_t index = -1;
};

// One list of WeldNodes per source vertex; the table owns the nodes.
class WeldTable {
 public:
  explicit WeldTable(std::uint32_t count);
  ~WeldTable();
  WeldTable(const WeldTable&) = delete;
  WeldTable& operator=(const WeldTable&) = delete;

  std::uint32_t Count() const { return count; }
  // The head of source vertex i's list (null while empty); i must be below Count().
  WeldNode*& Bucket(std::uint32_t i) { return heads[i]; }
  // Appends node at the end of list i and takes it over.
  void Append(std::uint32_t i, std::unique_ptr<WeldNode> node);
  // Frees every node and empties every list.
  void Clear();

 private:
  std::uint32_t count;
  std::vector<WeldNode*> heads;
  // Owns the nodes of all lists; the lists only link them.
  std::vector<std::unique_ptr<WeldNode>> nodes;
};
