// The base of every geometry node: a name, a shared material, and the bookkeeping of a node
// written once as a reusable definition (the scene id it was defined under). Names are passed on
// as given, the empty name too; the scene writer quotes or hex-encodes every byte safely.
#pragma once

#include "lightnode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel {

class Material;

class LightGeometry : public LightNode {
 public:
  // Empty material, not defined, id 0.
  explicit LightGeometry(std::string name);

  bool is_defined() const override;
  ~LightGeometry() override;
  // Bytes held by the node's own arrays.
  virtual std::uint64_t memory_size() const = 0;
  // An empty pointer leaves the node without a material: its object then carries none.
  virtual void set_material(std::shared_ptr<Material> material);
  virtual std::shared_ptr<Material> material() const;
  virtual void set_name(const std::string& name);
  virtual std::string name() const;

  // Marks the node as defined under this scene id.
  void set_defined(std::uint64_t id);
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  std::shared_ptr<Material> material_;
  bool defined_ = false;
  std::uint64_t id_ = 0;
};

}  // namespace qel
