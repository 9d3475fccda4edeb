// The statements of a preprocessed resource script: LANGUAGE, STRINGTABLE, DIALOG and DIALOGEX
// with their options and controls. Anything else is a ScriptError naming what was expected.
#pragma once

#include "rc_expression.h"
#include "rc_script.h"

namespace qelrc {

ResourceScript ParseScript(std::vector<Token> tokens);

}  // namespace qelrc
