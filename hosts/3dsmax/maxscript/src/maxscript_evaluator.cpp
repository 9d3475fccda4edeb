// The evaluator: runs the syntax tree against the host scene, within the limits of one run.
#include "maxscript_evaluator.h"

// Project
#include "maxscript_error.h"
#include "maxscript_function.h"

// Standard library
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace mxs {

namespace {

// Control flow leaving loops and functions.
struct ExitSignal {
  Value value;
  // Where the `exit` stands, for the error that run or callScriptFunction raises when no loop
  // takes the signal.
  int line;
};
struct ContinueSignal {
  int line;
};
// Thrown by a Return node and caught in callScriptFunction, passing through any loops between them
// because those catch only the other two signals.
struct ReturnSignal {
  Value value;
  int line;
};

// Numbers compare across kinds, so 1 == 1.0 is true; a mixed pair goes through double, two
// Integers compare exactly. Strings are case-sensitive and names are not: "A" differs from "a",
// but #A equals #a. A string never equals a name.
bool sameValue(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if (a.kind() == ValueKind::Integer && b.kind() == ValueKind::Integer) return a.asInteger() == b.asInteger();
    return a.asNumber() == b.asNumber();
  }
  // The cases below read `b` with the accessor for the kind of `a`, which would throw
  // std::bad_variant_access if the kinds differed.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Undefined:
      return true;
    case ValueKind::Boolean:
      return a.asBoolean() == b.asBoolean();
    case ValueKind::String:
      return a.asText() == b.asText();
    case ValueKind::Name:
      return equalsIgnoreCase(a.asText(), b.asText());
    case ValueKind::Color: {
      const ColorValue& x = a.asColor();
      const ColorValue& y = b.asColor();
      return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    case ValueKind::Point3: {
      const Point3Value& x = a.asPoint3();
      const Point3Value& y = b.asPoint3();
      return x.x == y.x && x.y == y.y && x.z == y.z;
    }
    case ValueKind::Object:
      return a.asObject()->isSame(*b.asObject());
    // Arrays, definitions and functions are equal only when they share the same body: two
    // separately written #(1, 2) are unequal, while a variable and its copy are equal.
    default:
      return a.identity() == b.identity();
  }
}

// A double that fits an int64 exactly enough to truncate without undefined behaviour.
bool fitsInteger(double value) {
  // The range is half open because -2^63 is an int64 but 2^63 is not. isfinite rejects NaN and the
  // infinities.
  return std::isfinite(value) && value >= -9.2233720368547758e18 && value < 9.2233720368547758e18;
}

}  // namespace

// Used for values quoted in error messages. It keeps them on one line and within 200 bytes, so a
// long or multi-line string cannot break the two-line report.
std::string shown(const Value& value) { return printable(value.describe(), 200); }

// Lowers ASCII letters only and leaves other bytes alone, independent of the locale. The result is
// the key form for scopes and both global tables.
std::string lowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Ties a scope to a C++ block. Script errors and the exit, continue and return signals are
// exceptions, so the pop has to happen in the destructor to keep scopes_ balanced on every way
// out.
class Evaluator::ScopeGuard {
 public:
  ScopeGuard(Evaluator& evaluator, bool functionFrame) : evaluator_(evaluator) {
    evaluator_.scopes_.push_back(Scope{{}, functionFrame});
  }
  ~ScopeGuard() { evaluator_.scopes_.pop_back(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Evaluator& evaluator_;
};

class Evaluator::DepthGuard {
 public:
  DepthGuard(Evaluator& evaluator, const Node& node) : evaluator_(evaluator) {
    if (++evaluator_.depth_ > evaluator_.limits_.maxDepth) {
      // When a constructor throws, its destructor does not run, so the count must be taken back
      // here before fail.
      --evaluator_.depth_;
      evaluator_.fail(node, "Runtime error: call nesting deeper than " + std::to_string(evaluator_.limits_.maxDepth) +
                                " levels (stack overflow)");
    }
  }
  ~DepthGuard() { --evaluator_.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  Evaluator& evaluator_;
};

Evaluator::Evaluator(HostScene& scene, const Limits& limits, GlobalTable& globals)
    : scene_(scene), limits_(limits), globals_(globals) {}

void Evaluator::fail(const Node& node, const std::string& message) const { throw ScriptError(message, node.line); }

// Runs the top-level expressions in order and returns the value of the last, or undefined for an
// empty program. Signals that reach this level had no loop or function to take them and become
// ordinary errors with the line of their statement.
Value Evaluator::run(const std::shared_ptr<const Program>& program) {
  program_ = program;
  Value last;
  for (const NodePtr& expression : program->expressions) {
    try {
      last = evaluate(*expression);
    } catch (const ExitSignal& signal) {
      throw runtimeError("exit outside a loop", signal.line);
    } catch (const ContinueSignal& signal) {
      throw runtimeError("continue outside a loop", signal.line);
    } catch (const ReturnSignal& signal) {
      throw runtimeError("return outside a function", signal.line);
    }
  }
  return last;
}

// Steps add up over the life of the evaluator and nothing here resets them. Reaching the limit
// exactly is allowed; one step more stops the script.
void Evaluator::charge(std::uint64_t steps, const Node& node) {
  steps_ += steps;
  if (steps_ > limits_.maxSteps) {
    fail(node, "Runtime error: script ran longer than " + std::to_string(limits_.maxSteps) + " evaluation steps");
  }
}

// One counter serves all loops, nested ones included, so an outer loop of 100 with an inner loop
// of 100 uses 100 + 10000 iterations.
void Evaluator::countIteration(const Node& node) {
  if (++iterations_ > limits_.maxLoopIterations) {
    fail(node, "Runtime error: more than " + std::to_string(limits_.maxLoopIterations) + " loop iterations");
  }
}

Value Evaluator::checkedString(std::string text, const Node& node) {
  if (text.size() > limits_.maxStringLength) {
    fail(node, "Runtime error: string longer than " + std::to_string(limits_.maxStringLength) + " bytes");
  }
  // Long strings cost extra steps so that copying them counts towards the time limit: 640 bytes
  // cost 10 steps, fewer than 64 cost none.
  charge(text.size() / 64, node);
  return Value::string(std::move(text));
}

Value Evaluator::makeArray(std::vector<Value> items, const Node& node) {
  if (items.size() > limits_.maxArrayLength) {
    fail(node, "Runtime error: array longer than " + std::to_string(limits_.maxArrayLength) + " elements");
  }
  // The new array is one level deeper than its deepest item: #(1, 2) has depth 1 and #(#(1), 2)
  // has depth 2. The limit matters because a loop doing `a = #(a)` adds a level each time without
  // nesting any expression.
  int depth = 0;
  for (const Value& item : items) depth = std::max(depth, item.arrayDepth());
  if (depth + 1 > limits_.maxDepth) {
    fail(node, "Runtime error: arrays nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
  }
  charge(items.size() / 8, node);
  return Value::array(std::move(items));
}

// Searches from the innermost scope outwards and stops after the first function frame, so a called
// function does not see its caller's locals. A global alias ends the search with null, which sends
// lookup to the global even if an outer scope has a local of that name. The pointer lasts only
// until the scope's bindings change.
Evaluator::Binding* Evaluator::findLocal(const std::string& lowerName) {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    for (Binding& binding : scope->bindings) {
      if (binding.name == lowerName) return binding.globalAlias ? nullptr : &binding;
    }
    if (scope->functionFrame) break;
  }
  return nullptr;
}

// Script variables come before built-ins, and a name found nowhere reads as undefined instead of
// failing.
Value Evaluator::lookup(const std::string& name) {
  const std::string key = lowerName(name);
  if (const Binding* binding = findLocal(key)) return binding->value;
  if (const auto found = globals_.variables.find(key); found != globals_.variables.end()) return found->second;
  if (const auto found = globals_.builtins.find(key); found != globals_.builtins.end()) return found->second;
  return Value();
}

// Assignment to a name not declared anywhere makes a local of the innermost scope, or a global at the
// top level, as the language does.
void Evaluator::assignVariable(const std::string& name, const Value& value, const Node& node) {
  const std::string key = lowerName(name);
  bool aliased = false;
  // Follows the same search order as findLocal. The inner `break` leaves only the bindings loop;
  // the `!aliased` test then ends the outer one, so a local further out is not overwritten.
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend() && !aliased; ++scope) {
    for (Binding& binding : scope->bindings) {
      if (binding.name != key) continue;
      if (binding.globalAlias) {
        aliased = true;
        break;
      }
      binding.value = value;
      return;
    }
    if (scope->functionFrame) break;
  }
  // Checked after the locals, so a parameter named `color` can be assigned while the built-in of
  // that name is protected.
  if (globals_.builtins.count(key) != 0 && globals_.variables.count(key) == 0) {
    fail(node, "Runtime error: cannot assign to the system global " + printable(name, 100));
  }
  if (aliased || scopes_.empty() || globals_.variables.count(key) != 0) {
    globals_.variables[key] = value;
    return;
  }
  declareLocal(key, value);
}

// Declares in the innermost scope, or in the global table when no scope is open. Declaring a name
// again in the same scope replaces its value and ends an earlier `global` alias, so each scope has
// at most one binding per name.
void Evaluator::declareLocal(const std::string& name, const Value& value) {
  const std::string key = lowerName(name);
  if (scopes_.empty()) {
    globals_.variables[key] = value;
    return;
  }
  for (Binding& binding : scopes_.back().bindings) {
    if (binding.name == key) {
      binding.value = value;
      binding.globalAlias = false;
      return;
    }
  }
  scopes_.back().bindings.push_back(Binding{key, value, false});
}

double Evaluator::number(const Value& value, const Node& node) {
  if (!value.isNumber()) fail(node, "Unable to convert: " + shown(value) + " to type: Float");
  return value.asNumber();
}

// There is no truthiness: 0, undefined and "" are errors here, not false. `what` names the
// construct in the message.
bool Evaluator::truth(const Value& value, const Node& node, const char* what) {
  if (value.kind() != ValueKind::Boolean) {
    fail(node, std::string("Type error: ") + what + " does not evaluate to true or false, got: " + shown(value));
  }
  return value.asBoolean();
}

// Every node passes through here, so this is where steps and nesting are counted. A node is
// charged before its children run, and the depth guard is held until they have finished or thrown.
Value Evaluator::evaluate(const Node& node) {
  charge(1, node);
  DepthGuard depth(*this, node);
  switch (node.kind) {
    case NodeKind::Literal:
      return node.value;
    case NodeKind::Variable:
      return lookup(node.text);
    case NodeKind::ArrayLiteral: {
      std::vector<Value> items;
      items.reserve(node.children.size());
      for (const NodePtr& child : node.children) items.push_back(evaluate(*child));
      return makeArray(std::move(items), node);
    }
    case NodeKind::PointLiteral: {
      // Three statements, not three arguments of one call, because C++ leaves the order of
      // argument evaluation open and the components may have side effects. The same reason lies
      // behind the named locals in Index, Binary and evaluateCall.
      const double x = number(evaluate(*node.children[0]), *node.children[0]);
      const double y = number(evaluate(*node.children[1]), *node.children[1]);
      const double z = number(evaluate(*node.children[2]), *node.children[2]);
      return Value::point3(Point3Value{x, y, z});
    }
    case NodeKind::Property:
      return property(evaluate(*node.children[0]), node.text, node);
    case NodeKind::Index: {
      const Value object = evaluate(*node.children[0]);
      return index(object, evaluate(*node.children[1]), node);
    }
    case NodeKind::Call:
      return evaluateCall(node);
    case NodeKind::Unary: {
      const Value operand = evaluate(*node.children[0]);
      if (node.text == "not") return Value::boolean(!truth(operand, node, "not"));
      // Negation is multiplication by -1, so it also works on points and colours, and the smallest
      // Integer fails as an overflow. On a string the error names the "*" function.
      return evaluateBinary(node, "*", operand, Value::integer(-1));
    }
    case NodeKind::Binary: {
      const Value left = evaluate(*node.children[0]);
      return evaluateBinary(node, node.text, left, evaluate(*node.children[1]));
    }
    case NodeKind::And: {
      // When the left side decides the result, the right side is neither run nor checked to be a
      // Boolean; Or works the same way.
      if (!truth(evaluate(*node.children[0]), node, "and")) return Value::boolean(false);
      return Value::boolean(truth(evaluate(*node.children[1]), node, "and"));
    }
    case NodeKind::Or: {
      if (truth(evaluate(*node.children[0]), node, "or")) return Value::boolean(true);
      return Value::boolean(truth(evaluate(*node.children[1]), node, "or"));
    }
    case NodeKind::As:
      return convert(evaluate(*node.children[0]), node.text, node);
    case NodeKind::Assign:
      return evaluateAssign(node);
    case NodeKind::Block: {
      ScopeGuard scope(*this, false);
      Value last;
      for (const NodePtr& child : node.children) last = evaluate(*child);
      return last;
    }
    case NodeKind::If: {
      if (truth(evaluate(*node.children[0]), node, "if test")) return evaluate(*node.children[1]);
      return node.children[2] ? evaluate(*node.children[2]) : Value();
    }
    case NodeKind::ForIn:
      return evaluateForIn(node);
    case NodeKind::ForRange:
      return evaluateForRange(node);
    case NodeKind::While:
      return evaluateWhile(node, true);
    case NodeKind::DoWhile:
      return evaluateWhile(node, false);
    case NodeKind::Declare:
      return evaluateDeclare(node);
    case NodeKind::FunctionDef:
      return evaluateFunctionDef(node);
    case NodeKind::Return:
      // The value is computed before the throw, in the scopes of the statement, which are popped
      // as the exception unwinds.
      throw ReturnSignal{node.children[0] ? evaluate(*node.children[0]) : Value(), node.line};
    case NodeKind::Exit:
      throw ExitSignal{node.children[0] ? evaluate(*node.children[0]) : Value(), node.line};
    case NodeKind::Continue:
      throw ContinueSignal{node.line};
    case NodeKind::AttributesDef:
      return evaluateAttributes(node);
  }
  return Value();
}

Arguments Evaluator::evaluateArguments(const Node& call) {
  Arguments arguments;
  // Children hold the callee, the positional arguments and then one value per keyword. `f a b
  // key:c` has 4 children and 1 keyword, so 4 - 1 - 1 = 2 positional values at 1 and 2, and the
  // value of `key` at 3.
  const std::size_t positional = call.children.size() - 1 - call.keywords.size();
  for (std::size_t i = 0; i < positional; ++i) arguments.positional.push_back(evaluate(*call.children[1 + i]));
  for (std::size_t i = 0; i < call.keywords.size(); ++i) {
    arguments.keywords.push_back(KeywordArgument{call.keywords[i], evaluate(*call.children[1 + positional + i])});
  }
  return arguments;
}

Value Evaluator::evaluateCall(const Node& node) {
  const Node& callee = *node.children[0];
  if (callee.kind != NodeKind::Property) {
    const Value function = evaluate(callee);
    return callFunction(function, evaluateArguments(node), node);
  }
  // obj.method args: the object's own method first, then a property holding a function.
  const Value object = evaluate(*callee.children[0]);
  // The arguments are evaluated once, before it is known whether a method or a function held in a
  // property takes them; both ways then use the same values.
  const Arguments arguments = evaluateArguments(node);
  if (object.kind() == ValueKind::Object) {
    std::optional<Value> result;
    try {
      result = object.asObject()->callMethod(callee.text, arguments);
    } catch (const HostError& error) {
      fail(node, error.what());
    }
    if (result) return *result;
  }
  return callFunction(property(object, callee.text, callee), arguments, node);
}

// Single entry for script functions and built-ins. A built-in may throw HostError, which gets the
// line of the call here, or call fail itself; that ScriptError is not a HostError and passes
// through unchanged.
Value Evaluator::callFunction(const Value& function, const Arguments& arguments, const Node& call) {
  if (function.kind() != ValueKind::Function) {
    fail(call, "Type error: Call needs function or class, got: " + shown(function));
  }
  const Function& target = *function.asFunction();
  if (target.definition()) return callScriptFunction(target, arguments, call);
  try {
    return target.builtin()(*this, arguments, call);
  } catch (const HostError& error) {
    fail(call, error.what());
  }
}

Value Evaluator::callScriptFunction(const Function& function, const Arguments& arguments, const Node& call) {
  const Node& definition = *function.definition();
  // Positional arguments must match exactly. This also guarantees that the loop below can read one
  // argument per parameter.
  if (arguments.positional.size() != definition.names.size()) {
    fail(call, "Argument count error: " + printable(function.name(), 100) + " wanted " +
                   std::to_string(definition.names.size()) + ", got " + std::to_string(arguments.positional.size()));
  }
  DepthGuard depth(*this, call);
  // The frame is opened after the caller has evaluated the arguments and stops name searches at
  // this function, so the body sees its own names and globals.
  ScopeGuard scope(*this, true);
  for (std::size_t i = 0; i < definition.names.size(); ++i) declareLocal(definition.names[i], arguments.positional[i]);
  for (std::size_t i = 0; i < definition.keywords.size(); ++i) {
    const Value* given = arguments.keyword(definition.keywords[i]);
    // A default is evaluated at each call that leaves the keyword out, inside the new frame. It
    // can therefore use the positional parameters and the keyword parameters declared before it.
    declareLocal(definition.keywords[i], given ? *given : evaluate(*definition.children[i]));
  }
  try {
    return evaluate(*definition.children.back());
  } catch (ReturnSignal& signal) {
    // Caught by non-const reference so that the value can be moved out. An exit or continue not
    // taken by a loop in this body is an error here and cannot act on a loop of the caller.
    return std::move(signal.value);
  } catch (const ExitSignal& signal) {
    throw runtimeError("exit outside a loop", signal.line);
  } catch (const ContinueSignal& signal) {
    throw runtimeError("continue outside a loop", signal.line);
  }
}

Value Evaluator::property(const Value& object, const std::string& name, const Node& node) {
  switch (object.kind()) {
    case ValueKind::Object: {
      std::optional<Value> value;
      try {
        value = object.asObject()->getProperty(name);
      } catch (const HostError& error) {
        fail(node, error.what());
      }
      if (value) return *value;
      break;
    }
    case ValueKind::String:
      if (equalsIgnoreCase(name, "count")) return Value::integer(static_cast<std::int64_t>(object.asText().size()));
      break;
    case ValueKind::Array:
      if (equalsIgnoreCase(name, "count")) return Value::integer(static_cast<std::int64_t>(object.asArray().size()));
      break;
    case ValueKind::Color: {
      const ColorValue& c = object.asColor();
      if (equalsIgnoreCase(name, "r") || equalsIgnoreCase(name, "red")) return Value::real(c.r);
      if (equalsIgnoreCase(name, "g") || equalsIgnoreCase(name, "green")) return Value::real(c.g);
      if (equalsIgnoreCase(name, "b") || equalsIgnoreCase(name, "blue")) return Value::real(c.b);
      if (equalsIgnoreCase(name, "a") || equalsIgnoreCase(name, "alpha")) return Value::real(c.a);
      break;
    }
    case ValueKind::Point3: {
      const Point3Value& p = object.asPoint3();
      if (equalsIgnoreCase(name, "x")) return Value::real(p.x);
      if (equalsIgnoreCase(name, "y")) return Value::real(p.y);
      if (equalsIgnoreCase(name, "z")) return Value::real(p.z);
      break;
    }
    case ValueKind::AttributeDef:
      if (equalsIgnoreCase(name, "name")) return Value::name(object.asAttributeDef()->name);
      break;
    default:
      break;
  }
  // Reached by each case that breaks without an answer, and by kinds without properties such as
  // Integer or undefined. The function needs no return after this because fail throws.
  fail(node, "Unknown property: \"" + printable(name, 100) + "\" in " + shown(object));
}

void Evaluator::setProperty(const Value& object, const std::string& name, const Value& value, const Node& node) {
  if (object.kind() != ValueKind::Object) {
    if (object.isUndefined()) fail(node, "Unknown property: \"" + printable(name, 100) + "\" in undefined");
    fail(node, "Runtime error: cannot set property \"" + printable(name, 100) + "\" of " + shown(object));
  }
  bool known = false;
  try {
    known = object.asObject()->setProperty(name, value);
  } catch (const HostError& error) {
    fail(node, error.what());
  }
  // A false result means the object does not know the name; a value it cannot take arrives as
  // HostError above and keeps the host's own text.
  if (!known) fail(node, "Unknown property: \"" + printable(name, 100) + "\" in " + shown(object));
}

// Arrays and strings are indexed from 1, and a Float key is truncated: 2.9 reads element 2, while
// 0.5 becomes 0 and is an error. Past the end the result is undefined. Strings are indexed by
// byte, so a non-ASCII UTF-8 character takes several positions.
Value Evaluator::index(const Value& object, const Value& key, const Node& node) {
  if (object.kind() == ValueKind::Array || object.kind() == ValueKind::String) {
    if (!key.isNumber() || !fitsInteger(key.asNumber())) {
      fail(node, "Unable to convert: " + shown(key) + " to type: Integer");
    }
    const auto at = static_cast<std::int64_t>(key.asNumber());
    if (at < 1) fail(node, "Runtime error: array index must be positive number, got: " + std::to_string(at));
    if (object.kind() == ValueKind::String) {
      const std::string& text = object.asText();
      if (static_cast<std::uint64_t>(at) > text.size()) return Value();
      return Value::string(text.substr(static_cast<std::size_t>(at - 1), 1));
    }
    const std::vector<Value>& items = object.asArray();
    if (static_cast<std::uint64_t>(at) > items.size()) return Value();
    return items[static_cast<std::size_t>(at - 1)];
  }
  if (object.kind() == ValueKind::Object) {
    std::optional<Value> value;
    try {
      value = object.asObject()->getIndexed(key);
    } catch (const HostError& error) {
      fail(node, error.what());
    }
    if (value) return *value;
  }
  fail(node, "No \"\"get\"\" function for " + shown(object));
}

// Arrays are values: `a[i] = v` gives the variable a changed copy, grown with undefined as needed.
Value Evaluator::assignIndex(const Value& array, const Value& key, const Value& value, const Node& node) {
  if (array.kind() != ValueKind::Array) fail(node, "No \"\"put\"\" function for " + shown(array));
  if (!key.isNumber() || !fitsInteger(key.asNumber())) {
    fail(node, "Unable to convert: " + shown(key) + " to type: Integer");
  }
  const auto at = static_cast<std::int64_t>(key.asNumber());
  if (at < 1) fail(node, "Runtime error: array index must be positive number, got: " + std::to_string(at));
  // Must come before the resize, or `a[1000000000] = 1` would allocate the memory before makeArray
  // could refuse the length.
  if (static_cast<std::uint64_t>(at) > limits_.maxArrayLength) {
    fail(node, "Runtime error: array longer than " + std::to_string(limits_.maxArrayLength) + " elements");
  }
  // Array bodies are shared between values, so the items are copied and other variables holding
  // the old array keep it unchanged. With #(1, 2), `a[4] = 9` gives #(1, 2, undefined, 9).
  // makeArray charges steps for the whole length, so each element write costs more as the array
  // grows.
  std::vector<Value> items = array.asArray();
  if (items.size() < static_cast<std::size_t>(at)) items.resize(static_cast<std::size_t>(at));
  items[static_cast<std::size_t>(at - 1)] = value;
  return makeArray(std::move(items), node);
}

Value Evaluator::evaluateAssign(const Node& node) {
  const Node& target = *node.children[0];
  // Reduces a compound operator to its arithmetic part: "+=" becomes "+", and plain "=" becomes
  // empty, which means the old value is not read.
  const std::string op = node.text == "=" ? "" : node.text.substr(0, 1);
  switch (target.kind) {
    case NodeKind::Variable: {
      Value value = evaluate(*node.children[1]);
      if (!op.empty()) value = evaluateBinary(node, op, lookup(target.text), value);
      assignVariable(target.text, value, node);
      return value;
    }
    case NodeKind::Property: {
      const Value object = evaluate(*target.children[0]);
      Value value = evaluate(*node.children[1]);
      // The object expression runs only once even for `obj.x += 1`; both the read and the write
      // use the value held in `object`.
      if (!op.empty()) value = evaluateBinary(node, op, property(object, target.text, target), value);
      setProperty(object, target.text, value, node);
      return value;
    }
    default: {  // Index on a variable
      const Node& base = *target.children[0];
      if (base.kind != NodeKind::Variable) fail(node, "Runtime error: cannot assign to an element of this expression");
      const Value array = lookup(base.text);
      const Value key = evaluate(*target.children[1]);
      Value value = evaluate(*node.children[1]);
      if (!op.empty()) value = evaluateBinary(node, op, index(array, key, target), value);
      assignVariable(base.text, assignIndex(array, key, value, node), node);
      return value;
    }
  }
}

// Also serves unary minus and compound assignment, so `op` may differ from node.text; `node`
// supplies only the line for errors. The kinds are tried from the most specific to the least, and
// a pair that no branch accepts ends at noFunction.
Value Evaluator::evaluateBinary(const Node& node, const std::string& op, const Value& left, const Value& right) {
  if (op == "==") return Value::boolean(sameValue(left, right));
  if (op == "!=") return Value::boolean(!sameValue(left, right));
  const auto noFunction = [&]() { fail(node, "No \"\"" + op + "\"\" function for " + shown(left)); };
  if (op == "<" || op == ">" || op == "<=" || op == ">=") {
    int order = 0;
    if (left.isNumber() && right.isNumber()) {
      if (left.kind() == ValueKind::Integer && right.kind() == ValueKind::Integer) {
        order = left.asInteger() < right.asInteger() ? -1 : (left.asInteger() > right.asInteger() ? 1 : 0);
      } else {
        const double a = left.asNumber();
        const double b = right.asNumber();
        // Without this, NaN would leave `order` at 0 and make <= and >= true.
        if (std::isnan(a) || std::isnan(b)) return Value::boolean(false);
        order = a < b ? -1 : (a > b ? 1 : 0);
      }
    } else if (left.kind() == ValueKind::String && right.kind() == ValueKind::String) {
      // Strings are ordered by byte and case-sensitively, so "B" comes before "a".
      const int compared = left.asText().compare(right.asText());
      order = compared < 0 ? -1 : (compared > 0 ? 1 : 0);
    } else {
      noFunction();
    }
    if (op == "<") return Value::boolean(order < 0);
    if (op == ">") return Value::boolean(order > 0);
    if (op == "<=") return Value::boolean(order <= 0);
    return Value::boolean(order >= 0);
  }
  // Arithmetic.
  if (left.kind() == ValueKind::Integer && right.kind() == ValueKind::Integer) {
    const std::int64_t a = left.asInteger();
    const std::int64_t b = right.asInteger();
    std::int64_t result = 0;
    bool overflow = false;
    if (op == "+") {
      overflow = __builtin_add_overflow(a, b, &result);
    } else if (op == "-") {
      overflow = __builtin_sub_overflow(a, b, &result);
    } else if (op == "*") {
      overflow = __builtin_mul_overflow(a, b, &result);
    } else if (op == "/") {
      if (b == 0) fail(node, "Runtime error: divide by zero");
      // The one quotient that does not fit: -2^63 / -1 would be 2^63. It must be tested before
      // dividing.
      overflow = a == std::numeric_limits<std::int64_t>::min() && b == -1;
      if (!overflow) result = a / b;
    } else {  // ^
      // A negative exponent gives a Float: 2 ^ -1 is 0.5.
      if (b < 0) return Value::real(std::pow(static_cast<double>(a), static_cast<double>(b)));
      result = 1;
      std::int64_t base = a;
      // Raises to a power by repeated squaring, at most 63 rounds. For 3 ^ 5 the exponent goes 5,
      // 2, 1: result 3 and base 9, then base 81, then result 3 * 81 = 243.
      for (std::int64_t exponent = b; exponent > 0 && !overflow; exponent >>= 1) {
        if ((exponent & 1) != 0) overflow = __builtin_mul_overflow(result, base, &result);
        // The base is squared only while a higher bit of the exponent remains. Squaring after the
        // last bit could overflow and reject a result that fits.
        if (exponent > 1 && !overflow) overflow = __builtin_mul_overflow(base, base, &base);
      }
    }
    if (overflow) fail(node, "Runtime error: integer overflow in " + shown(left) + " " + op + " " + shown(right));
    return Value::integer(result);
  }
  if (left.isNumber() && right.isNumber()) {
    const double a = left.asNumber();
    const double b = right.asNumber();
    if (op == "+") return Value::real(a + b);
    if (op == "-") return Value::real(a - b);
    if (op == "*") return Value::real(a * b);
    // Float division has no zero check, unlike the Integer case above; under IEEE arithmetic it
    // gives an infinity or NaN.
    if (op == "/") return Value::real(a / b);
    return Value::real(std::pow(a, b));
  }
  if (left.kind() == ValueKind::String && op == "+") {
    if (right.kind() != ValueKind::String) fail(node, "Unable to convert: " + shown(right) + " to type: String");
    // Tested before joining so that an oversized string is never built; checkedString then charges
    // for the joined text.
    if (left.asText().size() + right.asText().size() > limits_.maxStringLength) {
      fail(node, "Runtime error: string longer than " + std::to_string(limits_.maxStringLength) + " bytes");
    }
    return checkedString(left.asText() + right.asText(), node);
  }
  if (left.kind() == ValueKind::Point3) {
    const Point3Value& p = left.asPoint3();
    if (right.kind() == ValueKind::Point3 && (op == "+" || op == "-" || op == "*")) {
      const Point3Value& q = right.asPoint3();
      if (op == "+") return Value::point3({p.x + q.x, p.y + q.y, p.z + q.z});
      if (op == "-") return Value::point3({p.x - q.x, p.y - q.y, p.z - q.z});
      return Value::point3({p.x * q.x, p.y * q.y, p.z * q.z});
    }
    if (right.isNumber() && (op == "*" || op == "/")) {
      const double s = right.asNumber();
      if (op == "*") return Value::point3({p.x * s, p.y * s, p.z * s});
      return Value::point3({p.x / s, p.y / s, p.z / s});
    }
  }
  if (left.kind() == ValueKind::Color) {
    const ColorValue& c = left.asColor();
    if (right.kind() == ValueKind::Color && (op == "+" || op == "-")) {
      const ColorValue& d = right.asColor();
      // Alpha comes from the left colour and the components are not clamped: red 200 + 100 gives
      // 300.
      if (op == "+") return Value::color({c.r + d.r, c.g + d.g, c.b + d.b, c.a});
      return Value::color({c.r - d.r, c.g - d.g, c.b - d.b, c.a});
    }
    if (right.isNumber() && (op == "*" || op == "/")) {
      const double s = right.asNumber();
      if (op == "*") return Value::color({c.r * s, c.g * s, c.b * s, c.a});
      return Value::color({c.r / s, c.g / s, c.b / s, c.a});
    }
  }
  if (left.isNumber() && op == "*" && (right.kind() == ValueKind::Point3 || right.kind() == ValueKind::Color)) {
    // Swaps the operands so that 2 * [1,2,3] uses the branch above and gives [2,4,6]. It recurses
    // only once, because the left side is then no longer a number.
    return evaluateBinary(node, op, right, left);
  }
  noFunction();
  return Value();
}

// `target` is compared by exact spelling, so it has to arrive in lowercase. Text that is not a
// number converts to undefined, whereas a kind that cannot convert at all is an error.
Value Evaluator::convert(const Value& value, const std::string& target, const Node& node) {
  const auto unable = [&]() -> Value {
    fail(node, "Unable to convert: " + shown(value) + " to type: " + printable(target, 100));
  };
  if (target == "string") {
    if (value.kind() == ValueKind::String || value.kind() == ValueKind::Name) return Value::string(value.asText());
    return checkedString(value.describe(), node);
  }
  if (target == "name") {
    if (value.kind() == ValueKind::String || value.kind() == ValueKind::Name) return Value::name(value.asText());
    return unable();
  }
  if (target == "integer" || target == "float") {
    double number = 0.0;
    if (value.isNumber()) {
      if (value.kind() == ValueKind::Integer && target == "integer") return value;
      number = value.asNumber();
    } else if (value.kind() == ValueKind::Boolean) {
      number = value.asBoolean() ? 1.0 : 0.0;
    } else if (value.kind() == ValueKind::String) {
      const std::string& text = value.asText();
      std::int64_t whole = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
      // The whole text must be consumed: "12" is taken here, "12abc" is not. Text that fails is
      // tried again as a floating-point number, so "2.9" as integer gives 2 and "1e3" gives 1000.
      // Trying integers first keeps large whole numbers exact.
      if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
        return target == "integer" ? Value::integer(whole) : Value::real(static_cast<double>(whole));
      }
      const auto [fend, ferror] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (ferror != std::errc() || fend != text.data() + text.size() || text.empty()) return Value();
    } else {
      return unable();
    }
    if (target == "float") return Value::real(number);
    // Catches NaN, infinities and values outside int64 before the cast, which would be undefined
    // for them.
    if (!fitsInteger(number)) return unable();
    return Value::integer(static_cast<std::int64_t>(number));
  }
  return unable();
}

// Returns a vector of its own, so the body of the loop can reassign the variable or delete nodes
// without disturbing the iteration.
std::vector<Value> Evaluator::iterationItems(const Value& collection, const Node& node) {
  if (collection.kind() == ValueKind::Array) return collection.asArray();
  if (collection.kind() == ValueKind::Object) {
    std::optional<std::vector<Value>> items;
    try {
      items = collection.asObject()->elements();
    } catch (const HostError& error) {
      fail(node, error.what());
    }
    if (items) return std::move(*items);
  }
  fail(node, "Unable to convert: " + shown(collection) + " to type: Collection");
}

Value Evaluator::evaluateForIn(const Node& node) {
  const std::vector<Value> items = iterationItems(evaluate(*node.children[0]), node);
  const Node* condition = node.children[1].get();
  const Node& body = *node.children[2];
  std::vector<Value> collected;
  // Opened after the collection is evaluated, so the collection expression does not see the loop
  // variable.
  ScopeGuard scope(*this, false);
  declareLocal(node.names[0], Value());
  for (const Value& item : items) {
    // Items rejected by the where test count as iterations too, which bounds a loop whose filter
    // never matches.
    countIteration(node);
    assignVariable(node.names[0], item, node);
    if (condition && !truth(evaluate(*condition), *condition, "where test")) continue;
    try {
      Value result = evaluate(body);
      if (node.collect) {
        collected.push_back(std::move(result));
        // Stops at the first element over the limit instead of gathering the rest. makeArray
        // throws at this size, so the moved-from vector is not used again.
        if (collected.size() > limits_.maxArrayLength) makeArray(std::move(collected), node);
      }
    } catch (const ContinueSignal&) {
    } catch (ExitSignal& signal) {
      // With `collect`, exit returns what was gathered so far and its own value is dropped;
      // without it, the exit value is the value of the loop. A continue adds no element.
      return node.collect ? makeArray(std::move(collected), node) : std::move(signal.value);
    }
  }
  return node.collect ? makeArray(std::move(collected), node) : Value();
}

Value Evaluator::evaluateForRange(const Node& node) {
  const Value from = evaluate(*node.children[0]);
  const Value to = evaluate(*node.children[1]);
  const Value by = node.children[2] ? evaluate(*node.children[2]) : Value::integer(1);
  // These three calls only check that the values are numbers; the results are discarded because
  // the kind decides below how to count.
  number(from, *node.children[0]);
  number(to, *node.children[1]);
  number(by, node.children[2] ? *node.children[2] : node);
  const bool integral =
      from.kind() == ValueKind::Integer && to.kind() == ValueKind::Integer && by.kind() == ValueKind::Integer;
  const Node* condition = node.children[3].get();
  const Node& body = *node.children[4];
  std::vector<Value> collected;
  ScopeGuard scope(*this, false);
  declareLocal(node.names[0], Value());
  // In an Integer loop only the sign of `step` is used, which survives rounding to double; the
  // counting itself adds the exact Integer.
  const double step = by.asNumber();
  for (Value counter = from;;) {
    if (integral) {
      const std::int64_t i = counter.asInteger();
      // The end value is included: 1 to 5 by 2 runs for 1, 3 and 5, and stops at 7. A step of 0
      // counts as upward and never advances, so such a loop ends through exit, an error or the
      // run's limits.
      if ((step >= 0 && i > to.asInteger()) || (step < 0 && i < to.asInteger())) break;
    } else {
      const double x = counter.asNumber();
      // Written as a negated test so that a NaN counter or end value stops the loop, since every
      // comparison with NaN is false.
      if (!(step >= 0 ? x <= to.asNumber() : x >= to.asNumber())) break;
    }
    countIteration(node);
    assignVariable(node.names[0], counter, node);
    bool stop = false;
    if (!condition || truth(evaluate(*condition), *condition, "where test")) {
      try {
        Value result = evaluate(body);
        if (node.collect) {
          collected.push_back(std::move(result));
          if (collected.size() > limits_.maxArrayLength) makeArray(std::move(collected), node);
        }
      } catch (const ContinueSignal&) {
      } catch (ExitSignal& signal) {
        if (!node.collect) return std::move(signal.value);
        stop = true;
      }
    }
    if (stop) break;
    if (integral) {
      std::int64_t next = 0;
      // The next counter would not fit an Integer and so lies beyond any end value; the loop is
      // complete, and this is not an error.
      if (__builtin_add_overflow(counter.asInteger(), by.asInteger(), &next)) break;
      counter = Value::integer(next);
    } else {
      counter = Value::real(counter.asNumber() + step);
    }
  }
  return node.collect ? makeArray(std::move(collected), node) : Value();
}

// Handles both loop forms, whose children are stored in opposite order. The result is the value of
// the last completed body, or undefined if none completed.
Value Evaluator::evaluateWhile(const Node& node, bool testFirst) {
  const Node& condition = *node.children[testFirst ? 0 : 1];
  const Node& body = *node.children[testFirst ? 1 : 0];
  Value last;
  while (true) {
    if (testFirst && !truth(evaluate(condition), condition, "while test")) break;
    countIteration(node);
    try {
      last = evaluate(body);
    } catch (const ContinueSignal&) {
    } catch (ExitSignal& signal) {
      return std::move(signal.value);
    }
    if (!testFirst && !truth(evaluate(condition), condition, "while test")) break;
  }
  return last;
}

Value Evaluator::evaluateDeclare(const Node& node) {
  Value last;
  for (std::size_t i = 0; i < node.names.size(); ++i) {
    const std::string key = lowerName(node.names[i]);
    const Node* initial = node.children[i].get();
    if (node.text == "local") {
      last = initial ? evaluate(*initial) : Value();
      declareLocal(key, last);
      continue;
    }
    // Refused even inside a block, because lookup prefers script variables and the new entry would
    // hide the built-in everywhere.
    if (globals_.builtins.count(key) != 0) {
      fail(node, "Runtime error: cannot declare the system global " + printable(node.names[i], 100));
    }
    if (initial) {
      last = evaluate(*initial);
      globals_.variables[key] = last;
    } else {
      // operator[] creates the entry as undefined when it is missing and keeps an existing value.
      // The entry must exist because assignVariable tests for it to recognise a global.
      last = globals_.variables[key];
    }
    if (!scopes_.empty()) {
      std::vector<Binding>& bindings = scopes_.back().bindings;
      // The alias replaces a binding of the same name in this scope; searches take the first
      // match, so an older local left in place would win over it.
      bindings.erase(
          std::remove_if(bindings.begin(), bindings.end(), [&](const Binding& binding) { return binding.name == key; }),
          bindings.end());
      bindings.push_back(Binding{key, Value(), true});
    }
  }
  return last;
}

Value Evaluator::evaluateFunctionDef(const Node& node) {
  const Value function = Value::function(std::make_shared<const Function>(node.text, program_, &node));
  // Only the top level is refused, where declareLocal would write to the global table and hide the
  // built-in. Inside a scope the function is a local and may share the name.
  if (globals_.builtins.count(lowerName(node.text)) != 0 && scopes_.empty()) {
    fail(node, "Runtime error: cannot assign to the system global " + printable(node.text, 100));
  }
  declareLocal(node.text, function);
  return function;
}

Value Evaluator::evaluateAttributes(const Node& node) {
  const AttributesSpec& spec = *node.attributes;
  auto definition = std::make_shared<AttributeDefinition>();
  definition->name = spec.name;
  definition->blockName = spec.blockName;
  for (const ParameterSpec& parameterSpec : spec.parameters) {
    AttributeParameter parameter;
    parameter.name = parameterSpec.name;
    // Names are compared without case, so `Width` and `width` are duplicates: the host answers
    // properties without regard to case and could not tell them apart.
    for (const AttributeParameter& earlier : definition->parameters) {
      if (equalsIgnoreCase(earlier.name, parameter.name)) {
        fail(node, "Runtime error: duplicate parameter " + printable(parameter.name, 100) + " in attributes " +
                       printable(spec.name, 100));
      }
    }
    const Node* typeNode = nullptr;
    const Node* defaultNode = nullptr;
    for (std::size_t i = 0; i < parameterSpec.keywords.size(); ++i) {
      // If a keyword is repeated, its last value wins. Other keywords, such as `ui:`, are skipped
      // and their values are not evaluated.
      if (equalsIgnoreCase(parameterSpec.keywords[i], "type")) typeNode = parameterSpec.values[i].get();
      if (equalsIgnoreCase(parameterSpec.keywords[i], "default")) defaultNode = parameterSpec.values[i].get();
    }
    if (!typeNode) {
      fail(node, "Runtime error: parameter " + printable(parameter.name, 100) + " has no type:");
    }
    const Value type = evaluate(*typeNode);
    static const std::pair<const char*, ParameterType> kTypes[] = {{"float", ParameterType::Float},
                                                                   {"boolean", ParameterType::Boolean},
                                                                   {"color", ParameterType::Color},
                                                                   {"integer", ParameterType::Integer},
                                                                   {"string", ParameterType::String}};
    bool known = false;
    if (type.kind() == ValueKind::Name) {
      for (const auto& [typeName, typeValue] : kTypes) {
        if (equalsIgnoreCase(type.asText(), typeName)) {
          parameter.type = typeValue;
          known = true;
        }
      }
    }
    if (!known)
      fail(*typeNode,
           "Runtime error: unknown parameter type " + shown(type) + " for " + printable(parameter.name, 100));
    Value given;
    if (defaultNode) {
      given = evaluate(*defaultNode);
      parameter.hasDefault = true;
    }
    // Errors about the default point to the default's own line, which may differ from that of the
    // definition.
    const Node& at = defaultNode ? *defaultNode : *typeNode;
    switch (parameter.type) {
      case ParameterType::Float:
        // An Integer is accepted and stored as Float: `default:1` becomes 1.0, so the default has
        // the declared type.
        parameter.defaultValue = Value::real(defaultNode ? number(given, at) : 0.0);
        break;
      case ParameterType::Integer: {
        const double value = defaultNode ? number(given, at) : 0.0;
        if (!fitsInteger(value)) fail(at, "Unable to convert: " + shown(given) + " to type: Integer");
        // Truncates toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        parameter.defaultValue = Value::integer(static_cast<std::int64_t>(value));
        break;
      }
      case ParameterType::Boolean:
        if (defaultNode && given.kind() != ValueKind::Boolean) {
          fail(at, "Unable to convert: " + shown(given) + " to type: Boolean");
        }
        // The test of defaultNode must come first; without a default `given` is undefined and
        // asBoolean would throw.
        parameter.defaultValue = Value::boolean(defaultNode && given.asBoolean());
        break;
      case ParameterType::Color:
        if (defaultNode && given.kind() != ValueKind::Color) {
          fail(at, "Unable to convert: " + shown(given) + " to type: Color");
        }
        parameter.defaultValue = defaultNode ? given : Value::color(ColorValue{0.0, 0.0, 0.0, 255.0});
        break;
      case ParameterType::String:
        if (defaultNode && given.kind() != ValueKind::String) {
          fail(at, "Unable to convert: " + shown(given) + " to type: String");
        }
        parameter.defaultValue = defaultNode ? given : Value::string("");
        break;
    }
    definition->parameters.push_back(std::move(parameter));
  }
  return Value::attributeDef(std::move(definition));
}

}  // namespace mxs
