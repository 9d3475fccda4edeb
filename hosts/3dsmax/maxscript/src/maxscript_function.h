// Functions as values: built-ins of the interpreter and functions defined by scripts.
#pragma once

// Project
#include "maxscript_host.h"
#include "maxscript_value.h"

// Standard library
#include <functional>
#include <memory>
#include <string>

namespace mxs {

struct Node;
struct Program;
class Evaluator;

class Function {
 public:
  using Builtin = std::function<Value(Evaluator&, const Arguments&, const Node& call)>;

  // A built-in: `body` runs with the evaluated arguments; `call` is the calling expression.
  Function(std::string name, Builtin body) : name_(std::move(name)), builtin_(std::move(body)) {}

  // A script function: `definition` is a FunctionDef node inside `program`, which it keeps alive.
  Function(std::string name, std::shared_ptr<const Program> program, const Node* definition)
      : name_(std::move(name)), program_(std::move(program)), definition_(definition) {}

  const std::string& name() const { return name_; }
  const Builtin& builtin() const { return builtin_; }
  const Node* definition() const { return definition_; }

 private:
  std::string name_;
  Builtin builtin_;
  std::shared_ptr<const Program> program_;
  const Node* definition_ = nullptr;
};

inline std::string functionName(const Function& function) { return function.name(); }

}  // namespace mxs
