// The syntax tree of a parsed script.
#pragma once

// Project
#include "maxscript_value.h"

// Standard library
#include <memory>
#include <string>
#include <vector>

namespace mxs {

enum class NodeKind {
  Literal,       // value
  Variable,      // text = name
  ArrayLiteral,  // children = elements
  PointLiteral,  // children = x, y, z
  Property,      // children[0] = object, text = property name
  Index,         // children[0] = object, children[1] = key
  Call,          // children[0] = callee, then positional arguments, then keyword values (names in `keywords`)
  Unary,         // text = "-" or "not", children[0]
  Binary,        // text = operator, children[0], children[1]
  And,           // children[0], children[1]
  Or,            // children[0], children[1]
  As,            // children[0] = value, text = target class
  Assign,        // text = "=" "+=" "-=" "*=" "/=", children[0] = target, children[1] = value
  Block,         // children = expressions, in a scope of their own
  If,            // children = condition, then, else (else may be null)
  ForIn,         // names[0] = variable, children = collection, where (may be null), body; collect flag
  ForRange,      // names[0] = variable, children = from, to, by, where (by and where may be null), body; collect
  While,         // children = condition, body
  DoWhile,       // children = body, condition
  Declare,       // text = "local" or "global", names = variables, children = initial values (null when none)
  FunctionDef,   // text = name, names = positional parameters, keywords = keyword parameters,
                 // children = keyword defaults, then the body
  Return,        // children[0] may be null
  Exit,          // children[0] (the `with` value) may be null
  Continue,
  AttributesDef,  // attributes (below)
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

// One parameter of an attribute definition: `name type:#float default:1 ui:spinner`.
struct ParameterSpec {
  std::string name;
  int line = 0;
  std::vector<std::string> keywords;
  std::vector<NodePtr> values;  // one per keyword
};

struct AttributesSpec {
  std::string name;
  std::string blockName;  // empty without a parameter block
  std::vector<ParameterSpec> parameters;
};

struct Node {
  NodeKind kind = NodeKind::Literal;
  int line = 0;
  int depth = 1;  // height of the tree below and including this node
  Value value;
  std::string text;
  bool collect = false;
  std::vector<std::string> names;
  std::vector<std::string> keywords;
  std::vector<NodePtr> children;
  std::unique_ptr<AttributesSpec> attributes;
};

// A parsed script. Script functions keep their program alive by sharing it.
struct Program {
  std::vector<NodePtr> expressions;
};

}  // namespace mxs
