// Objects on nodes: the modifier pipeline, shared objects, and the temporaries that conversions hand out.

// Project
#include "runtime_object.h"
#include "scene_test_support.h"

// Host SDK
#include "inode.h"
#include "object.h"
#include "plugapi.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The class id by which the test objects below agree on what a triangle mesh is: ProceduralBox
// offers a conversion to it, and ConvertedMesh carries it as its own id.
const Class_ID kTriObject(TRIOBJ_CLASS_ID, 0);

// Stands in for a mesh by its class id and name alone; it adds no geometry, as the tests compare
// ids and pointers.
class ConvertedMesh : public hostrt::RuntimeObject<GeomObject> {
 public:
  ConvertedMesh() : RuntimeObject(kTriObject, L"Editable Mesh") {}
};

// Converts to a triangle mesh only as a temporary copy.
class ProceduralBox : public hostrt::RuntimeObject<GeomObject> {
 public:
  ProceduralBox() : RuntimeObject(Class_ID(0x10, 0), L"Box") {}
  int CanConvertToType(Class_ID type) override { return type == kTriObject ? 1 : 0; }
  // Each call makes a new object, never the box itself, so a caller that gets a result has to
  // release it.
  Object* ConvertToType(TimeValue t, Class_ID type) override {
    (void)t;
    if (type != kTriObject) return nullptr;
    // release() hands ownership to the caller, and MarkTemporary enters the object in the live
    // count. DeleteMe later destroys it and takes it out of the count again.
    return std::make_unique<ConvertedMesh>().release()->MarkTemporary();
  }
};

// Hands on its own object in place of its input, and remembers what it was given.
class ReplacingModifier : public hostrt::Modifier {
 public:
  ReplacingModifier() : Modifier(L"Replacer", L"Replacer 1"), replacement_(std::make_unique<ConvertedMesh>()) {}
  // Ignores its input apart from recording it. The result stays owned by the modifier, so it is
  // valid only while the modifier exists, and the caller must not release it.
  Object* Apply(TimeValue t, Object* input) override {
    (void)t;
    input_ = input;
    return replacement_.get();
  }
  Object* Replacement() const { return replacement_.get(); }
  Object* Input() const { return input_; }

 private:
  std::unique_ptr<Object> replacement_;
  Object* input_ = nullptr;
};

class SceneObjectsTest : public scenetest::SceneTest {};

TEST_F(SceneObjectsTest, EachTemporaryIsCountedUntilItIsReleased) {
  INode* node = hostrt::CreateNode(L"Box001");
  Object* box = hostrt::SetNodeObject(node, std::make_unique<ProceduralBox>());
  // A baseline, so the checks measure the change and do not depend on the count being zero at the
  // start.
  const int before = hostrt::LiveTemporaryCount();

  Object* first = box->ConvertToType(0, kTriObject);
  Object* second = box->ConvertToType(0, kTriObject);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, box);
  EXPECT_EQ(first->ClassID(), kTriObject);
  // Two conversions give two separate temporaries, and each DeleteMe below takes the count down by
  // one.
  EXPECT_EQ(hostrt::LiveTemporaryCount(), before + 2);

  first->DeleteMe();
  EXPECT_EQ(hostrt::LiveTemporaryCount(), before + 1);
  second->DeleteMe();
  EXPECT_EQ(hostrt::LiveTemporaryCount(), before);

  // The scene's own object stays alive when someone releases it by mistake.
  box->DeleteMe();
  EXPECT_EQ(node->EvalWorldState(0).obj, box);
  EXPECT_EQ(hostrt::LiveTemporaryCount(), before);
}

TEST_F(SceneObjectsTest, ModifiersAreEvaluatedBottomUpOverTheBaseObject) {
  INode* node = hostrt::CreateNode(L"Box001");
  Object* box = hostrt::SetNodeObject(node, std::make_unique<ProceduralBox>());
  EXPECT_EQ(node->EvalWorldState(0).obj, box);
  EXPECT_EQ(hostrt::NodeBaseObject(node), box);

  // The node takes over ownership and hands back a base pointer; the cast is valid because the
  // concrete type was created right here.
  auto* replacer =
      static_cast<ReplacingModifier*>(hostrt::AddNodeModifier(node, std::make_unique<ReplacingModifier>()));
  // A plain modifier passes its input through, so with it on top the result is still the
  // replacement from below.
  hostrt::AddNodeModifier(node, std::make_unique<hostrt::Modifier>(L"Hair_and_Fur", L"Hair and Fur"));
  EXPECT_EQ(node->EvalWorldState(0).obj, replacer->Replacement());
  // The first modifier added sits at the bottom and receives the base object itself.
  EXPECT_EQ(replacer->Input(), box);
  ASSERT_EQ(hostrt::NodeModifierCount(node), 2);
  // Index 0 is the bottom of the stack, so 1 is the modifier added last. An index equal to the
  // count throws instead of giving null.
  EXPECT_EQ(hostrt::NodeModifier(node, 1)->ClassName(), L"Hair_and_Fur");
  EXPECT_EQ(hostrt::NodeModifier(node, 1)->Name(), L"Hair and Fur");
  EXPECT_THROW(hostrt::NodeModifier(node, 2), std::invalid_argument);

  // A disabled modifier is skipped but stays in the stack. The replacement drops out and the
  // untouched box comes through.
  replacer->SetEnabled(false);
  EXPECT_EQ(node->EvalWorldState(0).obj, box);
  EXPECT_EQ(hostrt::NodeBaseObject(node), box);
  EXPECT_THROW(hostrt::AddNodeModifier(node, nullptr), std::invalid_argument);
}

TEST_F(SceneObjectsTest, NodeWithoutObjectEvaluatesToNone) {
  INode* empty = hostrt::CreateNode(L"Empty");
  EXPECT_EQ(empty->EvalWorldState(0).obj, nullptr);
  // Modifiers run even when there is no base object: the input is null, and whatever the modifier
  // returns becomes the node's object.
  auto* replacer =
      static_cast<ReplacingModifier*>(hostrt::AddNodeModifier(empty, std::make_unique<ReplacingModifier>()));
  EXPECT_EQ(empty->EvalWorldState(0).obj, replacer->Replacement());
  EXPECT_EQ(replacer->Input(), nullptr);
}

TEST_F(SceneObjectsTest, InstancesShareTheObjectAndOutliveTheirNode) {
  INode* first = hostrt::CreateNode(L"Box001");
  INode* second = hostrt::CreateNode(L"Box002");
  Object* box = hostrt::SetNodeObject(first, std::make_unique<ProceduralBox>());
  // Both nodes now refer to one object, so deleting the first must not destroy it while the second
  // still uses it.
  hostrt::ShareNodeObject(second, box);
  hostrt::DeleteNode(first);
  EXPECT_EQ(second->EvalWorldState(0).obj, box);
  EXPECT_EQ(box->ClassID(), Class_ID(0x10, 0));

  // Never handed to the scene, which could not take ownership of an object on the stack; sharing
  // it is refused.
  ProceduralBox stray;
  EXPECT_THROW(hostrt::ShareNodeObject(second, &stray), std::invalid_argument);
  // Setting null takes the object off the node and is not an error, unlike adding a null modifier.
  EXPECT_EQ(hostrt::SetNodeObject(second, nullptr), nullptr);
  EXPECT_EQ(second->EvalWorldState(0).obj, nullptr);
}

}  // namespace
