// The C++ source with a script's tables, which registers them when its module is loaded.
#pragma once

#include <string>

#include "rc_script.h"

namespace qelrc {

std::string WriteTables(const ResourceScript& script, const std::string& scriptName);

}  // namespace qelrc
