// A "load" block that asks the renderer to load one of its modules with options.
#pragma once

#include <string>

#include "lightnode.h"

namespace qel {

class LightModule : public LightNode {
 public:
  explicit LightModule(std::string module_name);

  // begin_load(module name), write_body, end_load.
  void write(qelSceneapi_oo& scene) override;
  void define(qelSceneapi_oo& scene) override;
  bool is_defined() const override;
  ~LightModule() override;
  // Writes the module's options inside the load block.
  virtual void write_body(qelSceneapi_oo& scene) = 0;

  const std::string& module_name() const { return module_name_; }

 private:
  std::string module_name_;
};

}  // namespace qel
