/*
 * Hands out places for nodes from fixed-size blocks, reusing the last one released before taking a
 * fresh one.
 */
#include "node_store.h"

// Standard library
#include <new>
#include <utility>

namespace hostrt {

void NodeStore::Release::operator()(Node* node) const {
  if (node == nullptr) return;
  // The memory belongs to a block, so the destructor is run by hand and nothing is freed.
  node->~Node();
  store_->released_.push_back(reinterpret_cast<Slot*>(node));
}

NodeStore::Slot* NodeStore::Take() {
  if (!released_.empty()) {
    Slot* slot = released_.back();
    released_.pop_back();
    return slot;
  }
  // The count starts at kBlockSize, so the first call allocates too.
  if (usedInLastBlock_ == kBlockSize) {
    blocks_.push_back(std::make_unique<Slot[]>(kBlockSize));
    usedInLastBlock_ = 0;
  }
  return &blocks_.back()[usedInLastBlock_++];
}

NodeStore::Handle NodeStore::Make(std::wstring name, DWORD handle) {
  Slot* slot = Take();
  try {
    return Handle(::new (static_cast<void*>(slot)) Node(std::move(name), handle), Release(this));
  } catch (...) {
    released_.push_back(slot);
    throw;
  }
}

}  // namespace hostrt
