// Keyed node transforms: interpolation, hold outside the keys, validity intervals, hierarchy, offsets,
// the host's own SetNodeTM/AttachChild, and look-at targets.

// Project
#include "scene_test_support.h"

// Host SDK
#include "inode.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <vector>

namespace {

using scenetest::ExpectInterval;
using scenetest::ExpectRow;
using scenetest::Translation;

// Builds small scenes through the hostrt control functions and reads them back through INode,
// checking the matrix together with the validity interval that comes with it. Translations sit in
// row 3, so that row carries the positions. The transforms given to hostrt::SetNodeTM and
// AddNodeTMKey are relative to the parent, while GetNodeTM returns the world transform; expected
// positions are therefore sums along the parent chain. GetNodeTM narrows the interval it is
// handed, which is why a fresh FOREVER is used wherever the node's own validity is wanted.
class SceneTransformTest : public scenetest::SceneTest {};

// One reading of the keyed node: the time, the x position expected there and both ends of the
// expected validity interval.
struct TrackCase {
  const char* name;
  TimeValue t;
  float x;
  TimeValue validStart;
  TimeValue validEnd;
};

TEST_F(SceneTransformTest, KeyedTranslationInterpolatesAndReportsTheConstantStretch) {
  INode* node = hostrt::CreateNode(L"Box001");
  // A move, a hold from 100 to 200, another move.
  hostrt::AddNodeTMKey(node, 0, Translation(0, 0, 0));
  hostrt::AddNodeTMKey(node, 100, Translation(10, 0, 0));
  hostrt::AddNodeTMKey(node, 200, Translation(10, 0, 0));
  hostrt::AddNodeTMKey(node, 300, Translation(20, 0, 0));

  // Where neighbouring keys differ the value changes at every tick, so the interval shrinks to the
  // time read: at 50 x is 0 + 10 * 50/100 = 5, valid 50 to 50. Equal neighbours make one constant
  // stretch, so 100, 150 and 200 all report 100 to 200. Before the first and after the last key
  // the value is held, and the interval is open on that side.
  const std::vector<TrackCase> cases = {
      {"before the first key", -50, 0, TIME_NegInfinity, 0},
      {"at the first key", 0, 0, TIME_NegInfinity, 0},
      {"between differing keys", 50, 5, 50, 50},
      {"at the key that starts a hold", 100, 10, 100, 200},
      {"inside the hold", 150, 10, 100, 200},
      {"at the key that ends a hold", 200, 10, 100, 200},
      {"after the hold", 250, 15, 250, 250},
      {"at the last key", 300, 20, 300, TIME_PosInfinity},
      {"after the last key", 400, 20, 300, TIME_PosInfinity},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Interval valid = FOREVER;
    const Matrix3 tm = node->GetNodeTM(c.t, &valid);
    ExpectRow(tm, 3, Point3(c.x, 0.0f, 0.0f));
    // Interpolating pure translations must leave the axes alone, so the x axis stays a unit
    // vector.
    ExpectRow(tm, 0, Point3(1.0f, 0.0f, 0.0f));
    ExpectInterval(valid, c.validStart, c.validEnd);
  }
}

TEST_F(SceneTransformTest, ConstantTracksAreValidForever) {
  INode* unkeyed = hostrt::CreateNode(L"Unkeyed");
  hostrt::SetNodeTM(unkeyed, Translation(1, 2, 3));
  INode* oneKey = hostrt::CreateNode(L"OneKey");
  // The key lies after the time read below, so this node is read in the hold before its only key.
  hostrt::AddNodeTMKey(oneKey, 80, Translation(1, 2, 3));
  INode* equalKeys = hostrt::CreateNode(L"EqualKeys");
  hostrt::AddNodeTMKey(equalKeys, 0, Translation(1, 2, 3));
  hostrt::AddNodeTMKey(equalKeys, 160, Translation(1, 2, 3));

  // Time 40 lies before the single key at 80 and between the equal keys at 0 and 160. No value
  // ever changes in these tracks, so keys alone must not limit the interval.
  for (INode* node : {unkeyed, oneKey, equalKeys}) {
    SCOPED_TRACE(node->GetName());
    Interval valid = FOREVER;
    ExpectRow(node->GetNodeTM(40, &valid), 3, Point3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(valid, FOREVER);
  }
}

TEST_F(SceneTransformTest, ValidityIsIntersectedWithTheCallersInterval) {
  INode* node = hostrt::CreateNode(L"Box001");
  hostrt::AddNodeTMKey(node, 0, Translation(0, 0, 0));
  hostrt::AddNodeTMKey(node, 100, Translation(10, 0, 0));
  hostrt::AddNodeTMKey(node, 200, Translation(10, 0, 0));
  hostrt::AddNodeTMKey(node, 300, Translation(20, 0, 0));

  // The hold around 150 runs from 100 to 200. Cut with 120 to 500 it leaves 120 to 200: the start
  // comes from the caller, the end from the track.
  Interval valid(120, 500);
  node->GetNodeTM(150, &valid);
  ExpectInterval(valid, 120, 200);
  // Without an interval the value is still given.
  ExpectRow(node->GetNodeTM(50), 3, Point3(5.0f, 0.0f, 0.0f));
}

TEST_F(SceneTransformTest, RotationRowsAreInterpolatedElementByElement) {
  INode* node = hostrt::CreateNode(L"Spinner");
  // Only rows 0 and 1 are set; row 2 is expected to keep the z axis of a default matrix, which the
  // last check relies on.
  Matrix3 quarterTurn;  // 90 degrees about Z
  quarterTurn.SetRow(0, Point3(0.0f, 1.0f, 0.0f));
  quarterTurn.SetRow(1, Point3(-1.0f, 0.0f, 0.0f));
  hostrt::AddNodeTMKey(node, 0, Matrix3());
  hostrt::AddNodeTMKey(node, 100, quarterTurn);

  const Matrix3 halfway = node->GetNodeTM(50);
  // The mean of (1, 0, 0) and (0, 1, 0) is (0.5, 0.5, 0), about 0.707 long. The halfway matrix is
  // thus not a pure rotation; a 45 degree turn would give 0.707 in both places.
  ExpectRow(halfway, 0, Point3(0.5f, 0.5f, 0.0f));
  ExpectRow(halfway, 1, Point3(-0.5f, 0.5f, 0.0f));
  ExpectRow(halfway, 2, Point3(0.0f, 0.0f, 1.0f));
}

TEST_F(SceneTransformTest, ChildFollowsItsMovingParentAndInheritsItsValidity) {
  INode* parent = hostrt::CreateNode(L"Parent");
  hostrt::AddNodeTMKey(parent, 0, Translation(0, 0, 0));
  hostrt::AddNodeTMKey(parent, 100, Translation(0, 0, 10));
  INode* child = hostrt::CreateNode(L"Child", parent);
  // This offset is relative to the parent and constant, so all movement and every limit on the
  // validity below comes from the parent.
  hostrt::SetNodeTM(child, Translation(1, 0, 0));

  Interval moving = FOREVER;
  ExpectRow(child->GetNodeTM(50, &moving), 3, Point3(1.0f, 0.0f, 5.0f));
  ExpectInterval(moving, 50, 50);

  // At 200 the parent is past its last key and rests at z 10, so the child is valid from that key
  // at 100 onwards.
  Interval resting = FOREVER;
  ExpectRow(child->GetNodeTM(200, &resting), 3, Point3(1.0f, 0.0f, 10.0f));
  ExpectInterval(resting, 100, TIME_PosInfinity);

  Interval root = FOREVER;
  hostrt::SceneRoot()->GetNodeTM(50, &root);
  EXPECT_EQ(root, FOREVER);
}

TEST_F(SceneTransformTest, ObjectTransformAfterWsmIsTheOffsetTimesTheNodeTransform) {
  INode* node = hostrt::CreateNode(L"Box001");
  hostrt::AddNodeTMKey(node, 0, Translation(0, 0, 0));
  hostrt::AddNodeTMKey(node, 100, Translation(10, 0, 0));
  hostrt::SetObjectOffset(node, Translation(0, 2, 0));

  Interval valid = FOREVER;
  // The node contributes x 5 halfway between its keys and the constant offset adds y 2. The offset
  // sets no limit, so the single-tick validity is the node's.
  ExpectRow(node->GetObjTMAfterWSM(50, &valid), 3, Point3(5.0f, 2.0f, 0.0f));
  ExpectInterval(valid, 50, 50);

  INode* still = hostrt::CreateNode(L"Still");
  // Now the roles are swapped: the node is constant and the offset moves, giving z 2 at time 5 of
  // 10.
  hostrt::AddObjectOffsetKey(still, 0, Translation(0, 0, 0));
  hostrt::AddObjectOffsetKey(still, 10, Translation(0, 0, 4));
  Interval offsetValid = FOREVER;
  ExpectRow(still->GetObjTMAfterWSM(5, &offsetValid), 3, Point3(0.0f, 0.0f, 2.0f));
  ExpectInterval(offsetValid, 5, 5);
  // Offset keys belong to the object transform alone; the node transform read at the same time
  // must stay valid forever.
  Interval nodeValid = FOREVER;
  still->GetNodeTM(5, &nodeValid);
  EXPECT_EQ(nodeValid, FOREVER);
}

TEST_F(SceneTransformTest, HostSetNodeTmTakesAWorldTransform) {
  INode* parent = hostrt::CreateNode(L"Parent");
  hostrt::SetNodeTM(parent, Translation(1, 0, 0));
  INode* child = hostrt::CreateNode(L"Child", parent);

  Matrix3 world = Translation(4, 5, 6);
  // Unlike hostrt::SetNodeTM, the member function takes world space. Under a parent at x 1 the
  // result must be x 4, not 5, which amounts to (3, 5, 6) relative to the parent.
  child->SetNodeTM(0, world);
  ExpectRow(child->GetNodeTM(0), 3, Point3(4.0f, 5.0f, 6.0f));

  // On a keyed node it sets a key at the time.
  hostrt::AddNodeTMKey(child, 0, Translation(0, 0, 0));
  // World x 11 is 10 relative to the parent. With the key of 0 at time 0 the child is at 5
  // relative to the parent at time 50, so 6 in the world.
  Matrix3 later = Translation(11, 0, 0);
  child->SetNodeTM(100, later);
  ExpectRow(child->GetNodeTM(50), 3, Point3(6.0f, 0.0f, 0.0f));
}

TEST_F(SceneTransformTest, AttachChildKeepsTheWorldTransformOnlyWhenAsked) {
  INode* parent = hostrt::CreateNode(L"Parent");
  hostrt::SetNodeTM(parent, Translation(1, 0, 0));
  INode* kept = hostrt::CreateNode(L"Kept");
  hostrt::SetNodeTM(kept, Translation(5, 0, 0));
  INode* moved = hostrt::CreateNode(L"Moved");
  hostrt::SetNodeTM(moved, Translation(5, 0, 0));

  // The second argument decides what is preserved. With 1 the node stays at world x 5; with 0 its
  // old transform is taken as relative to the new parent, so 5 becomes 1 + 5 = 6.
  parent->AttachChild(kept, 1);
  parent->AttachChild(moved, 0);

  EXPECT_EQ(kept->GetParentNode(), parent);
  ExpectRow(kept->GetNodeTM(0), 3, Point3(5.0f, 0.0f, 0.0f));
  ExpectRow(moved->GetNodeTM(0), 3, Point3(6.0f, 0.0f, 0.0f));
}

TEST_F(SceneTransformTest, TargetAimsTheNegativeZAxisWithWorldZUp) {
  INode* target = hostrt::CreateNode(L"Target");
  // Two equal keys make a keyed target that does not move, so the aimed node must still report
  // FOREVER.
  hostrt::AddNodeTMKey(target, 0, Translation(0, 0, 0));
  hostrt::AddNodeTMKey(target, 100, Translation(0, 0, 0));
  INode* eye = hostrt::CreateNode(L"Eye");
  hostrt::SetNodeTM(eye, Translation(0, -10, 0));
  hostrt::SetNodeTarget(eye, target);

  Interval valid = FOREVER;
  const Matrix3 tm = eye->GetNodeTM(0, &valid);
  // The eye looks from y -10 towards the origin, along +y. Its z axis points the opposite way, (0,
  // -1, 0), its y axis is world up and its x axis completes the right-handed frame. Aiming leaves
  // the position in row 3 untouched.
  ExpectRow(tm, 0, Point3(1.0f, 0.0f, 0.0f));
  ExpectRow(tm, 1, Point3(0.0f, 0.0f, 1.0f));
  ExpectRow(tm, 2, Point3(0.0f, -1.0f, 0.0f));
  ExpectRow(tm, 3, Point3(0.0f, -10.0f, 0.0f));
  EXPECT_EQ(valid, FOREVER);

  // A moving target makes the aimed node's transform vary too.
  hostrt::AddNodeTMKey(target, 100, Translation(10, 0, 0));
  Interval movingValid = FOREVER;
  eye->GetNodeTM(50, &movingValid);
  ExpectInterval(movingValid, 50, 50);

  // A node cannot be its own target, as it would have no direction to look in.
  EXPECT_THROW(hostrt::SetNodeTarget(eye, eye), std::invalid_argument);
}

// A world transform once read at a time must follow every later edit that moves the node: keys of an
// ancestor (added between keys, replaced), links, deletion of an ancestor and targets.
TEST_F(SceneTransformTest, AWorldTransformReadBeforeAnEditFollowsTheEdit) {
  INode* grand = hostrt::CreateNode(L"Grand");
  hostrt::AddNodeTMKey(grand, 0, Translation(1, 0, 0));
  hostrt::AddNodeTMKey(grand, 100, Translation(3, 0, 0));
  INode* parent = hostrt::CreateNode(L"Parent", grand);
  hostrt::SetNodeTM(parent, Translation(0, 2, 0));
  INode* child = hostrt::CreateNode(L"Child", parent);
  hostrt::SetNodeTM(child, Translation(0, 0, 4));
  INode* target = hostrt::CreateNode(L"Target");
  hostrt::SetNodeTM(target, Translation(3, 7, -6));

  // Every reading uses time 50, so a changed result can only come from the edit made just before
  // it.
  const auto expectChild = [child](const Point3& position, TimeValue validStart, TimeValue validEnd) {
    Interval valid = FOREVER;
    ExpectRow(child->GetNodeTM(50, &valid), 3, position);
    ExpectInterval(valid, validStart, validEnd);
  };
  // This first reading comes before all edits; without it the later ones would not show that an
  // earlier result is replaced. The grandparent is halfway between 1 and 3, hence x 2.
  expectChild(Point3(2.0f, 2.0f, 4.0f), 50, 50);
  {
    SCOPED_TRACE("a key added between the keys of the grandparent");
    hostrt::AddNodeTMKey(grand, 50, Translation(5, 0, 0));
    expectChild(Point3(5.0f, 2.0f, 4.0f), 50, 50);
  }
  {
    SCOPED_TRACE("that key replaced by the value of the next");
    // A key at an existing time replaces the old one. Keys 50 and 100 now both hold 3, so the
    // value is constant from 50 on.
    hostrt::AddNodeTMKey(grand, 50, Translation(3, 0, 0));
    expectChild(Point3(3.0f, 2.0f, 4.0f), 50, TIME_PosInfinity);
  }
  {
    SCOPED_TRACE("the parent's transform set");
    hostrt::SetNodeTM(parent, Translation(0, 7, 0));
    expectChild(Point3(3.0f, 7.0f, 4.0f), 50, TIME_PosInfinity);
  }
  {
    SCOPED_TRACE("the parent deleted: the child keeps its place in the world");
    // The grandparent is at x 3 at time 50 but at x 1 at time 0, so the scene time must be set
    // before the deletion for the numbers expected below.
    hostrt::SetSceneTime(50);
    hostrt::DeleteNode(parent);
    EXPECT_EQ(child->GetParentNode(), hostrt::SceneRoot());
    // With no keyed ancestor left, the child no longer varies and the interval opens on both
    // sides.
    expectChild(Point3(3.0f, 7.0f, 4.0f), TIME_NegInfinity, TIME_PosInfinity);
  }
  {
    SCOPED_TRACE("linked below the grandparent without a correction");
    // The stored (3, 7, 4) is now read as relative to the grandparent, whose x 3 is added: 3 + 3 =
    // 6. Its validity limit returns too.
    hostrt::LinkNode(child, grand);
    expectChild(Point3(6.0f, 7.0f, 4.0f), 50, TIME_PosInfinity);
  }
  {
    SCOPED_TRACE("aimed at a target straight below it");
    // Back under the root the child stands at (3, 7, 4), exactly above the target at (3, 7, -6).
    // The view direction is then parallel to world up, so only the z axis is checked.
    hostrt::LinkNode(child, hostrt::SceneRoot());
    hostrt::SetNodeTarget(child, target);
    Interval valid = FOREVER;
    const Matrix3 tm = child->GetNodeTM(50, &valid);
    ExpectRow(tm, 2, Point3(0.0f, 0.0f, 1.0f));
    // At z 20 the target is above the child, so the view direction flips and the z axis points
    // down.
    hostrt::SetNodeTM(target, Translation(3, 7, 20));
    ExpectRow(child->GetNodeTM(50), 2, Point3(0.0f, 0.0f, -1.0f));
  }
}

}  // namespace
