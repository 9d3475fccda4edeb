// What the host scene holds, as text: one line per node, depth first from the root, indented by
// depth, with the node's name, its base object's class and its modifiers.
#pragma once

#include <string>

class INode;

namespace maxhost {

// "nodes:" and then one line per node below and including `root`, for example
//   "Scene Root": no object
//     "Box001": "Editable Mesh", super class 0x0010, class id (0x00000009, 0x00000000)
//     "Rug": "Editable Mesh", super class 0x0010, class id (0x00000009, 0x00000000), modifiers "Hair_and_Fur"
// A class without a name is shown by its ids alone.
std::string NodeListing(INode* root);

}  // namespace maxhost
