// Evaluates a parsed script: scopes, operators, loops, calls and attribute definitions, within limits.
#pragma once

// Project
#include "maxscript_ast.h"
#include "maxscript_host.h"
#include "maxscript_interpreter.h"
#include "maxscript_value.h"

// Standard library
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mxs {

// Variables that live from one run to the next; built-ins are read-only.
struct GlobalTable {
  std::unordered_map<std::string, Value> variables;  // keys in lower case
  std::unordered_map<std::string, Value> builtins;   // keys in lower case
};

class Evaluator {
 public:
  Evaluator(HostScene& scene, const Limits& limits, GlobalTable& globals);

  // Runs the program's expressions in order; the value of the last one. Errors throw ScriptError.
  Value run(const std::shared_ptr<const Program>& program);

  HostScene& scene() { return scene_; }

  // Throws ScriptError("<message>") on the node's line; `message` is the text after "-- ".
  [[noreturn]] void fail(const Node& node, const std::string& message) const;

  // An array made by the script, within the limits of length and nesting.
  Value makeArray(std::vector<Value> items, const Node& node);

  // Calls a function value (a built-in or a script function).
  Value callFunction(const Value& function, const Arguments& arguments, const Node& call);

 private:
  struct Binding {
    std::string name;  // lower case
    Value value;
    bool globalAlias = false;  // `global x` inside a scope: x means the global here
  };
  struct Scope {
    std::vector<Binding> bindings;
    bool functionFrame = false;  // lookups stop here and go on to the globals
  };
  class ScopeGuard;
  class DepthGuard;

  Value evaluate(const Node& node);
  Value evaluateCall(const Node& node);
  Value evaluateBinary(const Node& node, const std::string& op, const Value& left, const Value& right);
  Value evaluateAssign(const Node& node);
  Value evaluateForIn(const Node& node);
  Value evaluateForRange(const Node& node);
  Value evaluateWhile(const Node& node, bool testFirst);
  Value evaluateDeclare(const Node& node);
  Value evaluateFunctionDef(const Node& node);
  Value evaluateAttributes(const Node& node);
  Value callScriptFunction(const Function& function, const Arguments& arguments, const Node& call);

  Arguments evaluateArguments(const Node& call);
  Value property(const Value& object, const std::string& name, const Node& node);
  void setProperty(const Value& object, const std::string& name, const Value& value, const Node& node);
  Value index(const Value& object, const Value& key, const Node& node);
  Value assignIndex(const Value& array, const Value& key, const Value& value, const Node& node);
  Value convert(const Value& value, const std::string& target, const Node& node);
  bool truth(const Value& value, const Node& node, const char* what);
  double number(const Value& value, const Node& node);
  std::vector<Value> iterationItems(const Value& collection, const Node& node);
  void countIteration(const Node& node);
  void charge(std::uint64_t steps, const Node& node);
  Value checkedString(std::string text, const Node& node);

  Binding* findLocal(const std::string& lowerName);
  Value lookup(const std::string& name);
  void assignVariable(const std::string& name, const Value& value, const Node& node);
  void declareLocal(const std::string& name, const Value& value);

  HostScene& scene_;
  const Limits& limits_;
  GlobalTable& globals_;
  std::shared_ptr<const Program> program_;
  std::vector<Scope> scopes_;
  std::uint64_t steps_ = 0;
  std::uint64_t iterations_ = 0;
  int depth_ = 0;
};

// "undefined", "5", "\"text\"" ... cut to a length fit for one report line.
std::string shown(const Value& value);

// Lower-case copy of an identifier.
std::string lowerName(std::string_view name);

}  // namespace mxs
