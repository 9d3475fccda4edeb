// The node tree: child order, relinking, deletion and what node keys name afterwards.

// Project
#include "hostrt/reset.h"
#include "scene_test_support.h"

// Host SDK
#include "GetCOREInterface.h"
#include "ISceneEventManager.h"
#include "inode.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using scenetest::ExpectRow;
using scenetest::Translation;

// Each test starts and ends with a scene reset, so the root has no children at first and the exact
// child lists compared below hold nothing but the nodes the test made.
class SceneHierarchyTest : public scenetest::SceneTest {};

// Lists direct children only, copying the names. Comparing the whole vector checks the order and
// the number of children in one step.
std::vector<std::wstring> ChildNames(INode* node) {
  std::vector<std::wstring> names;
  for (int i = 0; i < node->NumberOfChildren(); ++i) names.emplace_back(node->GetChildNode(i)->GetName());
  return names;
}

TEST_F(SceneHierarchyTest, ChildrenKeepTheOrderTheyWereAttachedIn) {
  INode* root = hostrt::SceneRoot();
  EXPECT_EQ(root->IsRootNode(), 1);
  EXPECT_EQ(root->GetParentNode(), nullptr);
  EXPECT_EQ(root->SuperClassID(), static_cast<SClass_ID>(BASENODE_CLASS_ID));

  INode* a = hostrt::CreateNode(L"A");
  INode* b = hostrt::CreateNode(L"B");
  INode* c = hostrt::CreateNode(L"C");
  INode* a1 = hostrt::CreateNode(L"A1", a);
  // A1 is missing from this list because it hangs under A, not under the root.
  EXPECT_EQ(ChildNames(root), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_EQ(a1->GetParentNode(), a);
  EXPECT_EQ(a->IsRootNode(), 0);

  // Relinking puts the node last among its new siblings.
  hostrt::LinkNode(a, c);
  EXPECT_EQ(ChildNames(root), (std::vector<std::wstring>{L"B", L"C"}));
  EXPECT_EQ(ChildNames(c), (std::vector<std::wstring>{L"A"}));
  // A null parent means the scene root. B is already a child of the root, but linking it again
  // still moves it to the end: B, C becomes C, B.
  hostrt::LinkNode(b, nullptr);
  EXPECT_EQ(ChildNames(root), (std::vector<std::wstring>{L"C", L"B"}));
  // The root has two children here, so 2 is the first index past the end; it and -1 both give null
  // instead of failing.
  EXPECT_EQ(root->GetChildNode(2), nullptr);
  EXPECT_EQ(root->GetChildNode(-1), nullptr);
}

TEST_F(SceneHierarchyTest, LinkingIntoTheOwnSubtreeIsRefused) {
  INode* a = hostrt::CreateNode(L"A");
  INode* a1 = hostrt::CreateNode(L"A1", a);
  // Three links that would break the tree: a node under its own child, under itself, and the root
  // under one of its descendants.
  EXPECT_THROW(hostrt::LinkNode(a, a1), std::invalid_argument);
  EXPECT_THROW(hostrt::LinkNode(a, a), std::invalid_argument);
  EXPECT_THROW(hostrt::LinkNode(hostrt::SceneRoot(), a), std::invalid_argument);
  // A refused link leaves both parents as they were.
  EXPECT_EQ(a1->GetParentNode(), a);
  EXPECT_EQ(a->GetParentNode(), hostrt::SceneRoot());
}

TEST_F(SceneHierarchyTest, DeletingANodeMovesItsChildrenToTheRootAndRetiresItsKey) {
  INode* keep = hostrt::CreateNode(L"Keep");
  INode* doomed = hostrt::CreateNode(L"Doomed");
  hostrt::SetNodeTM(doomed, Translation(5, 0, 0));
  INode* first = hostrt::CreateNode(L"First", doomed);
  INode* second = hostrt::CreateNode(L"Second", doomed);
  // SetNodeTM works relative to the parent: Doomed stands at x = 5, so an offset of 1 puts First
  // at x = 6 in the world. Second gets no transform and stays at its parent's 5.
  hostrt::SetNodeTM(first, Translation(1, 0, 0));
  // Both keys are fetched while both nodes exist; the doomed one could not be asked for
  // afterwards.
  const NodeEventNamespace::NodeKey doomedKey = NodeEventNamespace::GetKeyByNode(doomed);
  const NodeEventNamespace::NodeKey keepKey = NodeEventNamespace::GetKeyByNode(keep);
  ASSERT_EQ(NodeEventNamespace::GetNodeByKey(doomedKey), doomed);

  hostrt::DeleteNode(doomed);

  EXPECT_EQ(NodeEventNamespace::GetNodeByKey(doomedKey), nullptr);
  EXPECT_EQ(NodeEventNamespace::GetNodeByKey(keepKey), keep);
  // The orphans join the root after its existing children and keep their own order.
  EXPECT_EQ(ChildNames(hostrt::SceneRoot()), (std::vector<std::wstring>{L"Keep", L"First", L"Second"}));
  EXPECT_EQ(first->GetParentNode(), hostrt::SceneRoot());
  EXPECT_EQ(second->GetParentNode(), hostrt::SceneRoot());
  // The children stay where they were in the world.
  ExpectRow(first->GetNodeTM(0), 3, Point3(6.0f, 0.0f, 0.0f));
  // Had the old local transforms been kept, First would be at 1 and Second at 0. The 6 and 5 show
  // that the parent's transform was folded into the children.
  ExpectRow(second->GetNodeTM(0), 3, Point3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(hostrt::FindNode(L"Doomed"), nullptr);
  // The deleted node is no longer one the control API accepts.
  EXPECT_THROW(hostrt::RenameNode(doomed, L"Again"), std::invalid_argument);
  // Deleting the same node twice is reported as an invalid argument, not silently ignored.
  EXPECT_THROW(hostrt::DeleteNode(doomed), std::invalid_argument);
}

TEST_F(SceneHierarchyTest, DeletingATargetLeavesTheAimedNodeWithoutOne) {
  INode* target = hostrt::CreateNode(L"Target");
  INode* eye = hostrt::CreateNode(L"Eye");
  hostrt::SetNodeTarget(eye, target);
  ASSERT_EQ(hostrt::NodeTarget(eye), target);
  hostrt::DeleteNode(target);
  // Deleting the target clears the link on the node that aimed at it, so no pointer to the deleted
  // node is handed out.
  EXPECT_EQ(hostrt::NodeTarget(eye), nullptr);
  // There is no value to compare: the check is that evaluating the transform still completes once
  // the target is gone.
  eye->GetNodeTM(0);
}

TEST_F(SceneHierarchyTest, TheRootCannotBeDeletedAndNullNodesAreRefused) {
  EXPECT_THROW(hostrt::DeleteNode(hostrt::SceneRoot()), std::invalid_argument);
  // A null node is refused with the same exception type as an edit the scene does not allow.
  EXPECT_THROW(hostrt::SetNodeHidden(nullptr, true), std::invalid_argument);
}

TEST_F(SceneHierarchyTest, NamesHandlesAndDisplayProperties) {
  INode* a = hostrt::CreateNode(L"Box001");
  INode* a1 = hostrt::CreateNode(L"Twin", a);
  INode* b = hostrt::CreateNode(L"Twin");
  // Depth first in child order: the child of the first node comes before the later sibling.
  EXPECT_EQ(hostrt::FindNode(L"Twin"), a1);
  // A name that is not found gives null, not an exception; the host's own lookup does the same
  // even for a null name.
  EXPECT_EQ(hostrt::FindNode(L"None"), nullptr);
  Interface* core = GetCOREInterface();
  EXPECT_EQ(core->GetRootNode(), hostrt::SceneRoot());
  EXPECT_EQ(core->GetINodeByName(L"Twin"), a1);
  EXPECT_EQ(core->GetINodeByName(nullptr), nullptr);
  // A handle finds exactly one node, which a name cannot promise: Twin is used twice here, and the
  // handle still leads to the second one.
  EXPECT_EQ(core->GetINodeByHandle(b->GetHandle()), b);
  EXPECT_NE(a->GetHandle(), b->GetHandle());
  EXPECT_NE(a1->GetHandle(), hostrt::SceneRoot()->GetHandle());

  hostrt::RenameNode(b, L"Sphere001");
  EXPECT_STREQ(b->GetName(), L"Sphere001");

  // The hidden state is asked for with both values of the flag, and hiding must show in both.
  EXPECT_EQ(a->IsNodeHidden(TRUE), 0);
  hostrt::SetNodeHidden(a, true);
  EXPECT_NE(a->IsNodeHidden(TRUE), 0);
  EXPECT_NE(a->IsNodeHidden(FALSE), 0);
  // Hiding the parent leaves the child's own state unhidden.
  EXPECT_EQ(a1->IsNodeHidden(TRUE), 0);

  hostrt::SetNodeWireColor(a, RGB(87, 225, 198));
  // RGB packs red into the lowest byte, green into the next and blue into the third, so 87, 225
  // and 198 are read back with shifts of 0, 8 and 16.
  const DWORD wire = a->GetWireColor();
  EXPECT_EQ(wire & 0xFF, 87u);
  EXPECT_EQ((wire >> 8) & 0xFF, 225u);
  EXPECT_EQ((wire >> 16) & 0xFF, 198u);

  EXPECT_EQ(a->GetMtl(), nullptr);
}

TEST_F(SceneHierarchyTest, ResetLeavesOnlyTheRoot) {
  INode* a = hostrt::CreateNode(L"A");
  hostrt::CreateNode(L"A1", a);
  // After the reset the pointer a must not be used any more, so the key is kept to show that the
  // node is gone.
  const NodeEventNamespace::NodeKey key = NodeEventNamespace::GetKeyByNode(a);
  hostrt::ResetScene();
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 0);
  EXPECT_EQ(NodeEventNamespace::GetNodeByKey(key), nullptr);
  // The root outlasts the reset, or is set up again by it, under its usual name.
  EXPECT_STREQ(hostrt::SceneRoot()->GetName(), L"Scene Root");

  // The host-wide reset empties the scene too.
  hostrt::CreateNode(L"B");
  // Moves the time away from 0, so that the final check can tell a real reset from a time that was
  // never changed.
  hostrt::SetSceneTime(320);
  hostrt::ResetHost();
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 0);
  EXPECT_EQ(GetCOREInterface()->GetTime(), 0);
}

}  // namespace
