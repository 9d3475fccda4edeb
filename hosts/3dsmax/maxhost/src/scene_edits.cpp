// Scene edits of the host program.
#include "scene_edits.h"

// Project
#include "maxsceneload/scene_loader.h"

// Host SDK and control API
#include "GetCOREInterface.h"
#include "hostrt/scene_control.h"
#include "inode.h"
#include "interval.h"
#include "maxapi.h"

// Standard library
#include <stdexcept>

namespace maxhost {

namespace {

// Applies one edit to one node, found by name at the moment of the edit, so steps after a rename
// must use the new name. Move, rotate and scale read the node's local transform with LocalTM,
// combine it with the change and write it back with SetLocalTM, which needs the animated flag from
// that read. The other edits go straight to the control API.
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The node's transform relative to its parent at t, and whether it is animated there.
Matrix3 LocalTM(INode* node, TimeValue t, bool& animated) {
  // Starts as the widest interval; if the query returns a narrower one, the transform does not
  // hold for all time.
  Interval valid = FOREVER;
  const Matrix3 world = node->GetNodeTM(t, &valid);
  animated = !(valid == FOREVER);
  INode* parent = node->GetParentNode();
  // With row vectors, world = local * parent, so the parent's inverse belongs on the right. With
  // the parent at x = 10 and the node at x = 12, unrotated, the local x is 2.
  return parent == nullptr ? world : world * Inverse(parent->GetNodeTM(t));
}

// Moving an animated node keys it at the current time; a static node changes for all time.
void SetLocalTM(INode* node, TimeValue t, const Matrix3& tm, bool animated) {
  if (animated) {
    hostrt::AddNodeTMKey(node, t, tm);
  } else {
    hostrt::SetNodeTM(node, tm);
  }
}

}  // namespace

bool ApplyEdit(const EditStep& edit, std::string& error) {
  INode* node = hostrt::FindNode(maxscene::WideText(edit.node));
  if (node == nullptr) {
    error = "the scene has no node named \"" + edit.node + "\"";
    return false;
  }
  const TimeValue now = GetCOREInterface()->GetTime();
  const Point3 values(edit.values[0], edit.values[1], edit.values[2]);
  switch (edit.kind) {
    case EditStep::Kind::move:
    case EditStep::Kind::rotate:
    case EditStep::Kind::scale: {
      bool animated = false;
      const Matrix3 local = LocalTM(node, now, animated);
      Matrix3 change;
      if (edit.kind == EditStep::Kind::move) {
        // The translation comes after the local transform, so it runs along the parent's axes
        // whatever the node's own rotation or scale.
        SetLocalTM(node, now, local * TransMatrix(values), animated);
        break;
      }
      if (edit.kind == EditStep::Kind::rotate) {
        // Row vectors meet the leftmost matrix first: the turn is about X, then Y, then Z.
        change = RotateXMatrix(values.x * kDegreesToRadians) * RotateYMatrix(values.y * kDegreesToRadians) *
                 RotateZMatrix(values.z * kDegreesToRadians);
      } else {
        change = ScaleMatrix(values);
      }
      // About the node's own pivot: the change comes before the node's transform.
      SetLocalTM(node, now, change * local, animated);
      break;
    }
    case EditStep::Kind::hide:
      hostrt::SetNodeHidden(node, true);
      break;
    case EditStep::Kind::unhide:
      hostrt::SetNodeHidden(node, false);
      break;
    case EditStep::Kind::rename:
      hostrt::RenameNode(node, maxscene::WideText(edit.text));
      break;
    case EditStep::Kind::remove:
      hostrt::DeleteNode(node);
      break;
    case EditStep::Kind::wireColor:
      // Red goes in the low byte, then green, then blue: 255, 128, 0 gives 0x000080FF. Values must
      // lie in 0 to 255, or they would spill into the neighbouring byte.
      hostrt::SetNodeWireColor(node, static_cast<DWORD>(edit.values[0]) | (static_cast<DWORD>(edit.values[1]) << 8) |
                                         (static_cast<DWORD>(edit.values[2]) << 16));
      break;
    case EditStep::Kind::layer: {
      ILayer* layer = hostrt::FindLayer(maxscene::WideText(edit.text));
      if (layer == nullptr) {
        error = "the scene has no layer named \"" + edit.text + "\"";
        return false;
      }
      hostrt::MoveNodeToLayer(node, layer);
      break;
    }
    case EditStep::Kind::link: {
      // An empty text is no error: the parent stays null, and LinkNode gets that null.
      INode* parent = nullptr;
      if (!edit.text.empty()) {
        parent = hostrt::FindNode(maxscene::WideText(edit.text));
        if (parent == nullptr) {
          error = "the scene has no node named \"" + edit.text + "\"";
          return false;
        }
      }
      try {
        hostrt::LinkNode(node, parent);
      } catch (const std::invalid_argument&) {
        error = "\"" + edit.node + "\" cannot become a child of \"" + edit.text + "\", which lies below it";
        return false;
      }
      break;
    }
  }
  return true;
}

}  // namespace maxhost
