/*
 * Keeps the name, the shared material and the defined state of a geometry node. set_defined stores
 * the id and makes is_defined true; nothing here sets it back.
 */
#include "lightgeometry.h"

#include "material.h"

#include <utility>

namespace qel {

LightGeometry::LightGeometry(std::string name) : name_(std::move(name)) {}

LightGeometry::~LightGeometry() = default;

bool LightGeometry::is_defined() const { return defined_; }

void LightGeometry::set_material(std::shared_ptr<Material> material) { material_ = std::move(material); }

std::shared_ptr<Material> LightGeometry::material() const { return material_; }

void LightGeometry::set_name(const std::string& name) { name_ = name; }

std::string LightGeometry::name() const { return name_; }

void LightGeometry::set_defined(std::uint64_t id) {
  defined_ = true;
  id_ = id;
}

}  // namespace qel
