// Control API of the scene's layers. The default layer "0" always exists and comes first; a node is on
// exactly one layer, and a layer lists its nodes in the order they joined it.
#pragma once

// Standard library
#include <string>

class ILayer;
class INode;

namespace hostrt {

// A new layer, last in the layer manager's order. An empty name or one already in use is refused
// (std::invalid_argument).
ILayer* CreateLayer(const std::wstring& name);
// The layer of that name, or null.
ILayer* FindLayer(const std::wstring& name);
// The layer the node is on (null for the root).
ILayer* NodeLayer(INode* node);
// Moves the node to the end of the layer's node list. LayerChanged. A node or layer that is not the
// scene's is refused (std::invalid_argument).
void MoveNodeToLayer(INode* node, ILayer* layer);

}  // namespace hostrt
