// Parses the tokens of a script into a syntax tree.
#pragma once

// Project
#include "maxscript_ast.h"
#include "maxscript_lexer.h"

// Standard library
#include <memory>
#include <string_view>
#include <vector>

namespace mxs {

// Parses `source`; the first syntax error throws ScriptError with its line. Nesting deeper than
// `maxDepth` (parentheses, operators, chains of operands) is refused the same way, so that neither
// the parser nor the evaluator can exhaust the stack.
std::shared_ptr<Program> parse(std::string_view source, std::size_t maxStringLength, int maxDepth);

// Whether `word` is reserved by the language (for example `do`, `where`, `undefined`), case-insensitive.
bool isReservedWord(std::string_view word);

}  // namespace mxs
