// The script interpreter's view of the runtime's scene: nodes, their base objects, modifiers and
// custom attributes, the Geometry and Shapes collections, deletion and custAttributes.add.
#pragma once

// Project
#include "maxscript_host.h"

// Host SDK
#include "maxtypes.h"

// Standard library
#include <memory>
#include <vector>

namespace hostrt {

// Binds scripts to the live scene; t is the time at which nodes are evaluated.
class ScriptScene : public mxs::HostScene {
 public:
  explicit ScriptScene(TimeValue t);

  std::vector<std::shared_ptr<mxs::HostObject>> collection(mxs::SceneCollection which) override;
  void deleteNode(mxs::HostObject& object) override;
  void addCustomAttribute(mxs::HostObject& object, std::shared_ptr<const mxs::AttributeDefinition> definition) override;

 private:
  TimeValue time_;
};

}  // namespace hostrt
