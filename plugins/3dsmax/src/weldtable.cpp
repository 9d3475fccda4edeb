// Own header
#include "weldtable.h"

// Standard library
#include <algorithm>

WeldTable::WeldTable(std::uint32_t count) { Reset(count); }

void WeldTable::Reset(std::uint32_t newCount) {
  count = newCount;
  firsts.assign(count, WeldFirst());
  nodes.clear();
  used.clear();
  // Emptying a few lists one by one beats resetting every head; beyond an eighth, the reset wins.
  used.reserve(count / 8);
  clearAll = false;
}

void WeldTable::Append(std::uint32_t i, const WeldNode& node) {
  std::int32_t tail = Head(i);
  if (tail != WeldNode::kNone) {
    while (nodes[static_cast<std::size_t>(tail)].next != WeldNode::kNone) {
      tail = nodes[static_cast<std::size_t>(tail)].next;
    }
  }
  Link(i, tail, node);
}

void WeldTable::Clear() {
  if (clearAll) {
    std::fill(firsts.begin(), firsts.end(), WeldFirst());
  } else {
    for (const std::uint32_t i : used) {
      firsts[i] = WeldFirst();
    }
  }
  used.clear();
  clearAll = false;
  nodes.clear();
}
