// Node events: every edit through the control API (and the host's own node mutators) reaches a
// registered node-event callback as the matching event, with the key of the edited node.

// Project
#include "scene_test_support.h"

// Host SDK
#include "ISceneEventManager.h"
#include "inode.h"
#include "object.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Keys = NodeEventNamespace::NodeKeyTab;
using scenetest::Translation;

// One delivered key, stored by value so that it can be checked after the edit has returned.
// keyNamesANode has to be sampled during delivery, because that is the only moment that shows
// whether the node was still registered when the callback ran.
struct Received {
  std::string event;
  NodeEventNamespace::NodeKey key;
  bool keyNamesANode;  // whether the key still named a node while the event was delivered
};

// Records every node event it receives, one entry per key.
class Recorder : public INodeEventCallback {
 public:
  std::vector<Received> received;

  // Each override forwards its own name to Record, and EditCase::event is compared with that text,
  // so the two spellings must agree. An event without an override here would go unrecorded.
  void Added(Keys& nodes) override { Record("Added", nodes); }
  void Deleted(Keys& nodes) override { Record("Deleted", nodes); }
  void LinkChanged(Keys& nodes) override { Record("LinkChanged", nodes); }
  void LayerChanged(Keys& nodes) override { Record("LayerChanged", nodes); }
  void ModelStructured(Keys& nodes) override { Record("ModelStructured", nodes); }
  void GeometryChanged(Keys& nodes) override { Record("GeometryChanged", nodes); }
  void MaterialStructured(Keys& nodes) override { Record("MaterialStructured", nodes); }
  void MaterialOtherEvent(Keys& nodes) override { Record("MaterialOtherEvent", nodes); }
  void ControllerOtherEvent(Keys& nodes) override { Record("ControllerOtherEvent", nodes); }
  void NameChanged(Keys& nodes) override { Record("NameChanged", nodes); }
  void WireColorChanged(Keys& nodes) override { Record("WireColorChanged", nodes); }
  void HideChanged(Keys& nodes) override { Record("HideChanged", nodes); }

 private:
  // A call that carries several keys becomes several entries, so the size checks in the tests
  // count keys, not callback calls.
  void Record(const char* event, Keys& nodes) {
    for (int i = 0; i < nodes.Count(); ++i) {
      received.push_back({event, nodes[i], NodeEventNamespace::GetNodeByKey(nodes[i]) != nullptr});
    }
  }
};

class SceneEventsTest : public scenetest::SceneTest {
 protected:
  // The base class resets the scene before the callback is registered, so the recorder starts out
  // empty. The tests read the recorder straight after an edit, which relies on this registration
  // delivering events before the edit returns.
  void SetUp() override {
    scenetest::SceneTest::SetUp();
    key_ = GetISceneEventManager()->RegisterCallback(&recorder_, FALSE, 0, FALSE);
  }
  // Unregisters first, so the base class's reset runs with no callback attached and the event
  // manager no longer holds a pointer to recorder_ when the fixture is destroyed.
  void TearDown() override {
    GetISceneEventManager()->UnRegisterCallback(key_);
    scenetest::SceneTest::TearDown();
  }

  Recorder recorder_;
  // Identifies the registration, not a node; TearDown needs it to unregister.
  ISceneEventManager::CallbackKey key_ = 0;
};

// The edit receives two fresh nodes, and the event is expected for the first one alone, even when
// the edit also involves the second.
struct EditCase {
  const char* name;
  std::function<void(INode* node, INode* other)> edit;
  const char* event;
};

TEST_F(SceneEventsTest, EachEditDeliversItsEventWithTheNodeKey) {
  // Where an edit exists both in the control API and as a host method, both are listed and must
  // give the same event. In "host attach" the call is made on the other node, yet the key expected
  // is that of the attached child. "material" sets null on a node that has no material and is
  // still announced. "layer" also creates a layer, which must add no node event of its own.
  const std::vector<EditCase> cases = {
      {"link", [](INode* node, INode* other) { hostrt::LinkNode(node, other); }, "LinkChanged"},
      {"host attach", [](INode* node, INode* other) { other->AttachChild(node, 1); }, "LinkChanged"},
      {"rename", [](INode* node, INode*) { hostrt::RenameNode(node, L"Renamed"); }, "NameChanged"},
      {"host rename", [](INode* node, INode*) { node->SetName(L"Renamed"); }, "NameChanged"},
      {"hide", [](INode* node, INode*) { hostrt::SetNodeHidden(node, true); }, "HideChanged"},
      {"host hide", [](INode* node, INode*) { node->Hide(TRUE); }, "HideChanged"},
      {"wire colour", [](INode* node, INode*) { hostrt::SetNodeWireColor(node, RGB(1, 2, 3)); }, "WireColorChanged"},
      {"material", [](INode* node, INode*) { hostrt::SetNodeMaterial(node, nullptr); }, "MaterialOtherEvent"},
      {"transform", [](INode* node, INode*) { hostrt::SetNodeTM(node, Translation(1, 0, 0)); }, "ControllerOtherEvent"},
      {"transform key", [](INode* node, INode*) { hostrt::AddNodeTMKey(node, 10, Translation(1, 0, 0)); },
       "ControllerOtherEvent"},
      {"host transform",
       [](INode* node, INode*) {
         Matrix3 tm = Translation(2, 0, 0);
         node->SetNodeTM(0, tm);
       },
       "ControllerOtherEvent"},
      {"object offset key", [](INode* node, INode*) { hostrt::AddObjectOffsetKey(node, 0, Matrix3()); },
       "ControllerOtherEvent"},
      {"target", [](INode* node, INode* other) { hostrt::SetNodeTarget(node, other); }, "ControllerOtherEvent"},
      {"object", [](INode* node, INode*) { hostrt::SetTargetObject(node); }, "ModelStructured"},
      {"modifier",
       [](INode* node, INode*) { hostrt::AddNodeModifier(node, std::make_unique<hostrt::Modifier>(L"Bend", L"Bend")); },
       "ModelStructured"},
      {"geometry edit", [](INode* node, INode*) { hostrt::NotifyGeometryChanged(node); }, "GeometryChanged"},
      {"layer", [](INode* node, INode*) { hostrt::MoveNodeToLayer(node, hostrt::CreateLayer(L"Props")); },
       "LayerChanged"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty scene, so that a link, name or layer left by one case cannot
    // affect the next.
    hostrt::ResetScene();
    INode* node = hostrt::CreateNode(L"Box001");
    INode* other = hostrt::CreateNode(L"Other");
    // Drops the two Added entries from the creations above, leaving just what the edit delivers.
    recorder_.received.clear();

    c.edit(node, other);

    // Exactly one entry, so a second, unexpected event fails too. Being an ASSERT, it also guards
    // the indexing below; a failure ends the whole test, and the trace names the case that was
    // running.
    ASSERT_EQ(recorder_.received.size(), 1u);
    EXPECT_EQ(recorder_.received[0].event, c.event);
    EXPECT_EQ(recorder_.received[0].key, NodeEventNamespace::GetKeyByNode(node));
  }
}

TEST_F(SceneEventsTest, CreationAnnouncesTheNodeOnce) {
  INode* node = hostrt::CreateNode(L"Box001");
  ASSERT_EQ(recorder_.received.size(), 1u);
  EXPECT_EQ(recorder_.received[0].event, "Added");
  EXPECT_EQ(recorder_.received[0].key, NodeEventNamespace::GetKeyByNode(node));
  // When Added arrives the key already resolves to the node, the opposite of what Deleted shows.
  EXPECT_TRUE(recorder_.received[0].keyNamesANode);
}

TEST_F(SceneEventsTest, DeletionRelinksTheChildrenThenReportsTheGoneNode) {
  INode* parent = hostrt::CreateNode(L"Parent");
  INode* child = hostrt::CreateNode(L"Child", parent);
  // Taken before the deletion, since afterwards there is no node left to ask for its key.
  const NodeEventNamespace::NodeKey parentKey = NodeEventNamespace::GetKeyByNode(parent);
  recorder_.received.clear();

  hostrt::DeleteNode(parent);

  // The order is part of the contract: the surviving child is reported as relinked first, then the
  // parent as deleted. The child's key can still be looked up here because the child lives on
  // under the root.
  ASSERT_EQ(recorder_.received.size(), 2u);
  EXPECT_EQ(recorder_.received[0].event, "LinkChanged");
  EXPECT_EQ(recorder_.received[0].key, NodeEventNamespace::GetKeyByNode(child));
  EXPECT_EQ(recorder_.received[1].event, "Deleted");
  EXPECT_EQ(recorder_.received[1].key, parentKey);
  // By the time Deleted arrives, the key names no node.
  EXPECT_FALSE(recorder_.received[1].keyNamesANode);
}

TEST_F(SceneEventsTest, RefusedEditsAndResetDeliverNothing) {
  INode* a = hostrt::CreateNode(L"A");
  INode* a1 = hostrt::CreateNode(L"A1", a);
  recorder_.received.clear();
  // Linking A under its own child would close a loop. The call throws, and no LinkChanged must
  // have gone out before the refusal.
  EXPECT_THROW(hostrt::LinkNode(a, a1), std::invalid_argument);
  // The reset removes both nodes while the callback is still registered, yet no Deleted arrives. A
  // listener therefore cannot rely on node events to learn that the scene was emptied.
  hostrt::ResetScene();
  EXPECT_TRUE(recorder_.received.empty());
}

}  // namespace
