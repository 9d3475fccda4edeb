// Storage of the scene's nodes in blocks, so that nodes made one after another lie side by side in
// memory and a walk of the scene reads them close together.
#pragma once

// Project
#include "node.h"

// Standard library
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hostrt {

class NodeStore {
 public:
  // Destroys the node and gives its place back to the store.
  class Release {
   public:
    explicit Release(NodeStore* store = nullptr) : store_(store) {}
    void operator()(Node* node) const;

   private:
    NodeStore* store_;
  };
  using Handle = std::unique_ptr<Node, Release>;

  NodeStore() = default;
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  // A new node; every handle must be released before the store goes.
  Handle Make(std::wstring name, DWORD handle);

 private:
  struct alignas(Node) Slot {
    unsigned char bytes[sizeof(Node)];
  };
  static constexpr std::size_t kBlockSize = 256;

  Slot* Take();

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::size_t usedInLastBlock_ = kBlockSize;
  std::vector<Slot*> released_;
};

}  // namespace hostrt
