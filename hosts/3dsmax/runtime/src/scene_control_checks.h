// Argument checks shared by the scene's control API: a call given something that is not the scene's
// throws std::invalid_argument naming the call.
#pragma once

// Project
#include "scene.h"

// Standard library
#include <stdexcept>
#include <string>

namespace hostrt {

inline Node& RequireNode(INode* node, const char* call) {
  Node* found = Scene::Instance().Find(node);
  if (found == nullptr) throw std::invalid_argument(std::string(call) + ": not a live node of the scene");
  return *found;
}

// The node, or the root when node is null.
inline Node& RequireParent(INode* node, const char* call) {
  return node == nullptr ? Scene::Instance().Root() : RequireNode(node, call);
}

}  // namespace hostrt
