// Layers: the default layer, creation order, node membership in joining order, and both faces of the
// layer manager (by interface id from the core, and Interface13::GetLayerManager).

// Project
#include "scene_test_support.h"

// Host SDK
#include "GetCOREInterface.h"
#include "ILayer.h"
#include "ILayerManager.h"
#include "ILayerProperties.h"
#include "inode.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every test begins with just the default layer "0", because the inherited SetUp resets the scene.
// Layer counts and indices below build on that: the first layer a test creates has index 1.
class SceneLayersTest : public scenetest::SceneTest {};

// Uses EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. The
// names come in the order in which the nodes joined the layer.
std::vector<std::wstring> NodeNames(ILayerProperties* layer) {
  Tab<INode*> nodes;
  EXPECT_TRUE(layer->Nodes(nodes));
  std::vector<std::wstring> names;
  for (int i = 0; i < nodes.Count(); ++i) names.emplace_back(nodes[i]->GetName());
  return names;
}

// The downcast is valid because the id asked for is that of the layer properties interface; a null
// result would pass through as null.
ILayerProperties* Properties(ILayer* layer) {
  return static_cast<ILayerProperties*>(layer->GetInterface(LAYERPROPERTIES_INTERFACE));
}

TEST_F(SceneLayersTest, PublishedManagerListsLayersAndTheirNodesInOrder) {
  INode* box = hostrt::CreateNode(L"Box001");
  INode* sphere = hostrt::CreateNode(L"Sphere001");
  INode* cone = hostrt::CreateNode(L"Cone001", sphere);
  ILayer* props = hostrt::CreateLayer(L"Props");
  hostrt::CreateLayer(L"Empty");
  // Cone joins before Box although Box was created first, so the expected list Cone001, Box001
  // separates joining order from creation order.
  hostrt::MoveNodeToLayer(cone, props);
  hostrt::MoveNodeToLayer(box, props);

  // Fetched by a literal id through the free function; a later check gets the same pointer with
  // LAYERMANAGER_INTERFACE from the core object.
  auto* manager = static_cast<IFPLayerManager*>(GetCOREInterface(Interface_ID(0x77FF1709, 0x19186E96)));
  ASSERT_NE(manager, nullptr);
  // Three layers: the default "0", then Props and Empty in creation order. Indices 3 and -1 are
  // out of range and give null.
  ASSERT_EQ(manager->getCount(), 3);
  EXPECT_STREQ(manager->getLayer(0)->getName(), L"0");
  EXPECT_STREQ(manager->getLayer(1)->getName(), L"Props");
  EXPECT_STREQ(manager->getLayer(2)->getName(), L"Empty");
  EXPECT_EQ(manager->getLayer(3), nullptr);
  EXPECT_EQ(manager->getLayer(-1), nullptr);
  // Sphere is the parent of Cone but stays on "0": moving a child to a layer does not take its
  // parent along.
  EXPECT_EQ(NodeNames(manager->getLayer(0)), (std::vector<std::wstring>{L"Sphere001"}));
  EXPECT_EQ(NodeNames(manager->getLayer(1)), (std::vector<std::wstring>{L"Cone001", L"Box001"}));
  EXPECT_TRUE(NodeNames(manager->getLayer(2)).empty());
  EXPECT_EQ(manager->getLayerFromName(L"Props"), manager->getLayer(1));
  // The core's own lookup by id gives the same interface.
  EXPECT_EQ(GetCOREInterface()->GetInterface(LAYERMANAGER_INTERFACE), manager);
  // Layer names are matched with regard to case.
  EXPECT_EQ(manager->getLayerFromName(L"props"), nullptr);
  EXPECT_EQ(hostrt::NodeLayer(cone), props);
  // The scene root belongs to no layer, not even the default one.
  EXPECT_EQ(hostrt::NodeLayer(hostrt::SceneRoot()), nullptr);
}

TEST_F(SceneLayersTest, CoreLayerManagerGivesLayersWithTheirProperties) {
  INode* box = hostrt::CreateNode(L"Box001");
  ILayer* props = hostrt::CreateLayer(L"Props");
  ILayerManager* manager = GetCOREInterface13()->GetLayerManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->GetLayerCount(), 2);
  EXPECT_EQ(manager->GetLayer(1), props);
  EXPECT_EQ(manager->GetLayer(MSTR(L"Props")), props);
  EXPECT_EQ(manager->GetLayer(MSTR(L"Missing")), nullptr);
  // With two layers the valid indices are 0 and 1; an unknown name and an index past the end both
  // give null.
  EXPECT_EQ(manager->GetLayer(2), nullptr);
  EXPECT_EQ(std::wstring(manager->GetLayer(0)->GetName().data()), L"0");

  // The host's own layer edits: joining moves the node, leaving returns it to "0".
  EXPECT_TRUE(props->AddToLayer(box));
  EXPECT_EQ(NodeNames(Properties(props)), (std::vector<std::wstring>{L"Box001"}));
  // Box is on Props now, so taking it off "0" changes nothing and reports FALSE.
  EXPECT_FALSE(manager->GetLayer(0)->DeleteFromLayer(box));
  EXPECT_TRUE(props->DeleteFromLayer(box));
  // The removal above sent the node back to "0", so repeating it finds nothing to remove.
  EXPECT_FALSE(props->DeleteFromLayer(box));
  EXPECT_EQ(NodeNames(Properties(manager->GetLayer(0))), (std::vector<std::wstring>{L"Box001"}));
  // The host's own method answers a null node with FALSE, while the control API throws for bad
  // arguments.
  EXPECT_FALSE(props->AddToLayer(nullptr));
}

TEST_F(SceneLayersTest, DeletedNodesLeaveTheirLayerAndBadLayersAreRefused) {
  INode* box = hostrt::CreateNode(L"Box001");
  INode* cone = hostrt::CreateNode(L"Cone001");
  ILayer* props = hostrt::CreateLayer(L"Props");
  hostrt::MoveNodeToLayer(box, props);
  hostrt::MoveNodeToLayer(cone, props);
  hostrt::DeleteNode(box);
  EXPECT_EQ(NodeNames(Properties(props)), (std::vector<std::wstring>{L"Cone001"}));

  // Layer names must be unique; a second Props is refused and the first one stays findable below.
  EXPECT_THROW(hostrt::CreateLayer(L"Props"), std::invalid_argument);
  EXPECT_THROW(hostrt::CreateLayer(L""), std::invalid_argument);
  EXPECT_THROW(hostrt::MoveNodeToLayer(cone, nullptr), std::invalid_argument);
  // The root cannot be put on a layer, in line with NodeLayer giving null for it.
  EXPECT_THROW(hostrt::MoveNodeToLayer(hostrt::SceneRoot(), props), std::invalid_argument);
  EXPECT_EQ(hostrt::FindLayer(L"Props"), props);

  hostrt::ResetScene();
  EXPECT_EQ(hostrt::FindLayer(L"Props"), nullptr);
  // Reset discards the layers a test created, but a default layer is there again straight
  // afterwards.
  ASSERT_NE(hostrt::FindLayer(L"0"), nullptr);
}

}  // namespace
