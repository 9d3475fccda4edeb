// Own header
#include "weldtable.h"

// Standard library
#include <algorithm>
#include <cmath>
#include <utility>

bool NearZero(float x) { return !(std::fabs(x) > 1.1920929e-7f); }

WeldTable::WeldTable(std::uint32_t count) : count(count), heads(count, nullptr) {}

WeldTable::~WeldTable() { Clear(); }

void WeldTable::Append(std::uint32_t i, std::unique_ptr<WeldNode> node) {
  node->next = nullptr;
  WeldNode** link = &heads[i];
  while (*link != nullptr) {
    link = &(*link)->next;
  }
  *link = node.get();
  nodes.push_back(std::move(node));
}

void WeldTable::Clear() {
  nodes.clear();
  std::fill(heads.begin(), heads.end(), nullptr);
}
