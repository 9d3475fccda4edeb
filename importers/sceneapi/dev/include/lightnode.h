// The base of every scene node: a node writes itself through the wrapper, and some nodes can be
// written once as a reusable "#define" definition.
#pragma once

namespace qel {

class qelSceneapi_oo;

class LightNode {
 public:
  // Writes the node into the scene at the current place.
  virtual void write(qelSceneapi_oo& scene) = 0;
  // Writes the node once as a reusable definition and remembers it; nodes without one do nothing.
  virtual void define(qelSceneapi_oo& scene) = 0;
  virtual bool is_defined() const = 0;
  virtual ~LightNode();
};

}  // namespace qel
