// The base of every material node: its name, and whether it is written inline inside an object,
// once as a definition, or (after that) as a reference by name. Each material writes its shader
// graph in write_body. Names are passed on as given. A wrapper without an interface writes nothing.
#pragma once

#include "lightnode.h"
#include "qeltypes.h"

#include <string>

namespace qel {

class Material : public LightNode {
 public:
  explicit Material(std::string name);

  // Defined: a reference by name ("material" line). Otherwise an inline material block.
  void write(qelSceneapi_oo& scene) override;
  // A "#define material" block; from then on write refers to it. Not guarded: a second define
  // writes a second definition.
  void define(qelSceneapi_oo& scene) override;
  bool is_defined() const override;
  ~Material() override;
  // The shader graph inside the material block; ends by assigning the surface and "flags" 4096.
  virtual void write_body(qelSceneapi_oo& scene) = 0;

  const std::string& name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }
  // Stored and returned only; no write emits it.
  void set_matrix(const qelMatrix& matrix) { matrix_ = matrix; }
  const qelMatrix& matrix() const { return matrix_; }

  // The value limited to [0, 1]; a NaN passes unchanged.
  static float clamp_unit(float value);

 private:
  bool defined_ = false;
  std::string name_;
  qelMatrix matrix_;
};

}  // namespace qel
