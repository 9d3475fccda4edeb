// The welding lists of one mesh part: for every source vertex, the output vertices already made
// from it with their normal and texture coordinate, so that a face corner can reuse one that agrees.
#pragma once

// Host SDK
#include <geom/point3.h>

// Standard library
#include <cmath>
#include <cstdint>
#include <vector>

// True when |x| is not above the single-precision machine epsilon; a NaN counts as near zero.
inline bool NearZero(float x) { return !(std::fabs(x) > 1.1920929e-7f); }

// One output vertex of the part being built.
struct WeldNode {
  static constexpr std::int32_t kNone = -1;

  std::int32_t next = kNone;  // the following node of the same source vertex, in the table's pool
  float u = 0.0f;
  float v = 0.0f;
  Point3 normal{0.0f, 0.0f, 0.0f};  // object space, before the part's transform
  std::int32_t index = -1;
  // The map vertex u and v were made from: a corner of the same map vertex has the same u and v.
  std::uint32_t mapVertex = 0;
};

// The first node of one source vertex's list, kept flat per source vertex so that most corners are
// welded without reading the pool: its position in the pool, its output index, and a key the
// corner compares with its own (the map vertex, which stays below kCompare, with kCompare set when
// the list must be walked).
struct WeldFirst {
  static constexpr std::uint32_t kCompare = 0x80000000u;

  std::int32_t position = WeldNode::kNone;
  std::int32_t index = -1;
  std::uint32_t key = kCompare;  // an empty list never matches
};

// One list of WeldNodes per source vertex. The table keeps all nodes in one pool, in the order
// they were appended, so a part costs no allocation per node.
class WeldTable {
 public:
  explicit WeldTable(std::uint32_t count);
  WeldTable(const WeldTable&) = delete;
  WeldTable& operator=(const WeldTable&) = delete;

  std::uint32_t Count() const { return count; }
  // The first node of source vertex i's list, or null while it is empty; i must be below Count().
  // Valid until the next Append or Clear.
  WeldNode* Bucket(std::uint32_t i) { return Head(i) == WeldNode::kNone ? nullptr : &nodes[Head(i)]; }
  // The node after node in its list, or null; valid until the next Append or Clear.
  WeldNode* Next(const WeldNode& node) { return node.next == WeldNode::kNone ? nullptr : &nodes[node.next]; }
  // Appends node at the end of list i.
  void Append(std::uint32_t i, const WeldNode& node);
  // Empties every list; the pool keeps its storage for the next part.
  void Clear();
  // Empties every list and makes the table one of count lists, keeping its storage, so that the
  // table of one export serves mesh after mesh.
  void Reset(std::uint32_t count);
  // Makes room for count nodes, so that filling a part moves nothing.
  void Reserve(std::size_t count) { nodes.reserve(count); }

  // For the welding loop: the record of list i's first node, the pool position of that node (or
  // WeldNode::kNone), the node at a position, and appending after the node at position tail
  // (kNone: as list i's head, whose record then takes key).
  const WeldFirst& First(std::uint32_t i) const { return firsts[i]; }
  std::int32_t Head(std::uint32_t i) const { return firsts[i].position; }
  const WeldNode& Node(std::int32_t position) const { return nodes[static_cast<std::size_t>(position)]; }
  std::int32_t Link(std::uint32_t i, std::int32_t tail, const WeldNode& node, std::uint32_t key = WeldFirst::kCompare) {
    const auto position = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(node);
    nodes.back().next = WeldNode::kNone;
    if (tail == WeldNode::kNone) {
      firsts[i] = WeldFirst{position, node.index, key};
      NoteHead(i);
    } else {
      nodes[static_cast<std::size_t>(tail)].next = position;
    }
    return position;
  }

 private:
  // Remembers the lists to empty while they are few; past that, Clear empties all of them.
  void NoteHead(std::uint32_t i) {
    if (!clearAll && used.size() < used.capacity()) {
      used.push_back(i);
    } else {
      clearAll = true;
    }
  }

  std::uint32_t count = 0;
  std::vector<WeldFirst> firsts;
  std::vector<WeldNode> nodes;
  std::vector<std::uint32_t> used;
  bool clearAll = false;
};
