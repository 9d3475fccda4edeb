// The user's scene edits between actions: move, rotate, scale, hide, unhide, rename, delete, wire
// colour, layer and link of one node, through the runtime's control API (so node events fire).
#pragma once

#include "command_line.h"

#include <string>

namespace maxhost {

// Applies the edit at the host's current time. False, with `error` naming the node or layer, when
// the scene has no node (or layer) of that name.
bool ApplyEdit(const EditStep& edit, std::string& error);

}  // namespace maxhost
