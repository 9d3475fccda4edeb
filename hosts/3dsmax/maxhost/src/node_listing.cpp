// The host program's listing of the scene's nodes.
#include "node_listing.h"

// Project
#include "hex.h"

// Host SDK and control API
#include "hostrt/scene_control.h"
#include "inode.h"
#include "object.h"

namespace maxhost {

namespace {

// Walks the node tree recursively and appends one line per node to a single string. ListNode
// writes a node's line, with ObjectText describing the base object, and then descends into the
// children. Names from the host pass through Narrow, which turns a null pointer into an empty
// string.
std::string Narrow(const MCHAR* text) {
  return text == nullptr ? std::string() : std::string(WStr(text).ToCStr().data());
}

std::string ObjectText(Object* object) {
  if (object == nullptr) return "no object";
  MSTR name;
#if MAX_RELEASE >= 24000
  object->GetClassName(name, false);
#else
  object->GetClassName(name);
#endif
  const Class_ID id = object->ClassID();
  // The quotes and the comma go with the name, so a nameless class starts directly with its super
  // class.
  std::string text = name.Length() == 0 ? std::string() : "\"" + Narrow(name.data()) + "\", ";
  return text + "super class " + Hex(static_cast<unsigned>(object->SuperClassID()), 4) + ", class id (" +
         Hex(static_cast<unsigned>(id.PartA()), 8) + ", " + Hex(static_cast<unsigned>(id.PartB()), 8) + ")";
}

void ListNode(INode* node, int depth, std::string& out) {
  // The root, at depth 0, gets two spaces and its children four, so no node line starts at the
  // margin as "nodes:" does.
  out += std::string(static_cast<std::size_t>(2 * (depth + 1)), ' ') + "\"" + Narrow(node->GetName()) +
         "\": " + ObjectText(hostrt::NodeBaseObject(node));
  const int modifiers = hostrt::NodeModifierCount(node);
  for (int i = 0; i < modifiers; ++i) {
    const hostrt::Modifier* modifier = hostrt::NodeModifier(node, i);
    out += (i == 0 ? ", modifiers \"" : ", \"") + Narrow(modifier->ClassName().c_str()) + "\"";
  }
  out += "\n";
  for (int i = 0; i < node->NumberOfChildren(); ++i) ListNode(node->GetChildNode(i), depth + 1, out);
}

}  // namespace

std::string NodeListing(INode* root) {
  std::string out = "nodes:\n";
  if (root != nullptr) ListNode(root, 0, out);
  out.pop_back();  // the caller's line ends it
  return out;
}

}  // namespace maxhost
