// An in-memory host scene behind the script binding: nodes, base objects, modifiers (the hair
// modifier among them) and custom attributes, with a log of every change a script makes.
#pragma once

// Project
#include "maxscript_host.h"

// Standard library
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mxstest {

// Properties looked up without regard to case, in their order of creation.
class PropertyList {
 public:
  mxs::Value* find(std::string_view name);
  void set(const std::string& name, mxs::Value value);

 private:
  std::vector<std::pair<std::string, mxs::Value>> entries_;
};

// One attached instance of an attribute definition: its parameters' current values.
struct FakeCustomAttribute {
  std::shared_ptr<const mxs::AttributeDefinition> definition;
  std::vector<mxs::Value> values;  // one per parameter, in definition order
};

class FakeScene;

class FakeBaseObject : public mxs::HostObject {
 public:
  explicit FakeBaseObject(std::string className) : className_(std::move(className)) {}

  std::string describe() const override { return className_; }
  std::optional<mxs::Value> getProperty(std::string_view name) override;
  bool setProperty(std::string_view name, const mxs::Value& value) override;

  PropertyList& properties() { return properties_; }
  std::vector<FakeCustomAttribute>& attributes() { return attributes_; }

 private:
  std::string className_;
  PropertyList properties_;
  std::vector<FakeCustomAttribute> attributes_;
};

class FakeNode;

class FakeModifier : public mxs::HostObject {
 public:
  FakeModifier(FakeScene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

  std::string describe() const override { return name_ + ":" + name_; }
  std::optional<mxs::Value> getProperty(std::string_view name) override;
  bool setProperty(std::string_view name, const mxs::Value& value) override;
  // The hair modifier's `ConvertHairsToSplines instance:<node>`: a new shape node.
  std::optional<mxs::Value> callMethod(std::string_view name, const mxs::Arguments& arguments) override;

  const std::string& name() const { return name_; }
  PropertyList& properties() { return properties_; }

 private:
  FakeScene& scene_;
  std::string name_;
  PropertyList properties_;
};

class FakeNode : public mxs::HostObject, public std::enable_shared_from_this<FakeNode> {
 public:
  FakeNode(FakeScene& scene, std::string name, bool shape, std::string className);

  std::string describe() const override;
  std::optional<mxs::Value> getProperty(std::string_view name) override;
  bool setProperty(std::string_view name, const mxs::Value& value) override;

  const std::string& name() const { return name_; }
  bool isShape() const { return shape_; }
  bool deleted() const { return deleted_; }
  void markDeleted() { deleted_ = true; }
  const std::shared_ptr<FakeBaseObject>& baseObject() const { return base_; }
  std::vector<std::shared_ptr<FakeModifier>>& modifiers() { return modifiers_; }
  std::shared_ptr<FakeModifier> addModifier(const std::string& name);

 private:
  void checkAlive() const;

  FakeScene& scene_;
  std::string name_;
  bool shape_;
  bool deleted_ = false;
  std::shared_ptr<FakeBaseObject> base_;
  std::vector<std::shared_ptr<FakeModifier>> modifiers_;
};

class FakeScene : public mxs::HostScene {
 public:
  std::vector<std::shared_ptr<mxs::HostObject>> collection(mxs::SceneCollection which) override;
  void deleteNode(mxs::HostObject& object) override;
  void addCustomAttribute(mxs::HostObject& object, std::shared_ptr<const mxs::AttributeDefinition> definition) override;

  std::shared_ptr<FakeNode> addGeometry(const std::string& name);
  std::shared_ptr<FakeNode> addShape(const std::string& name);
  // "Shape001", "Shape002" ...: names of the shapes made from hair.
  std::string newShapeName();
  // A geometry node with a hair modifier whose six values are given.
  std::shared_ptr<FakeNode> addHairyGeometry(const std::string& name, double root, double tip,
                                             mxs::ColorValue rootColor, mxs::ColorValue tipColor, double hue,
                                             double value);

  // The nodes still in the scene, in creation order.
  std::vector<std::shared_ptr<FakeNode>> liveNodes() const;
  std::shared_ptr<FakeNode> find(const std::string& name) const;

  // What scripts did, one line per host call that changes the scene, for example
  // "ConvertHairsToSplines Box001 -> Shape001", "set Shape001.name = \"Box001\"".
  std::vector<std::string>& log() { return log_; }

 private:
  std::vector<std::shared_ptr<FakeNode>> nodes_;
  std::vector<std::string> log_;
  int shapeCounter_ = 0;
};

}  // namespace mxstest
