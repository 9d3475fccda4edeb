// Runs scripts: parse, evaluate, and turn the first error into the listener's report.
#include "maxscript_interpreter.h"

// Project
#include "maxscript_builtins.h"
#include "maxscript_error.h"
#include "maxscript_evaluator.h"
#include "maxscript_parser.h"

// Standard library
#include <new>

namespace mxs {

namespace {

// The text of line `line` (1-based) of `source`, for the report.
std::string sourceLine(std::string_view source, int line) {
  std::size_t start = 0;
  for (int current = 1; current < line; ++current) {
    const std::size_t end = source.find('\n', start);
    // A line number beyond the end gives empty text, and failure() then ends the report after the
    // number.
    if (end == std::string_view::npos) return "";
    start = end + 1;
  }
  std::size_t end = source.find('\n', start);
  // The last line may lack a newline.
  if (end == std::string_view::npos) end = source.size();
  std::string_view text = source.substr(start, end - start);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return printable(std::string(text), 120);
}

RunResult failure(const std::string& message, int line, std::string_view source) {
  RunResult result;
  result.ok = false;
  result.line = line;
  result.report = "-- " + printable(message, 400) + "\n";
  const std::string text = sourceLine(source, line);
  result.report += "-- In line: " + std::to_string(line) + (text.empty() ? "" : ": " + text) + "\n";
  return result;
}

}  // namespace

class Interpreter::State {
 public:
  // `globals` is built before this body runs, so the built-ins can be entered into it here.
  State(HostScene& scene, Limits limits) : scene(scene), limits(limits) { installBuiltins(globals, scene); }

  HostScene& scene;
  Limits limits;
  GlobalTable globals;
};

Interpreter::Interpreter(HostScene& scene, Limits limits) : state_(std::make_unique<State>(scene, limits)) {}

// Defined where State is complete, which unique_ptr needs to delete it.
Interpreter::~Interpreter() = default;

RunResult Interpreter::run(std::string_view source) {
  const Limits& limits = state_->limits;
  // Checked before parse(), so an oversized script costs no tokenizing.
  if (source.size() > limits.maxSourceBytes) {
    return failure("Runtime error: script of " + std::to_string(source.size()) + " bytes is longer than the limit of " +
                       std::to_string(limits.maxSourceBytes),
                   1, source);
  }
  try {
    // Shared because a script function keeps its program alive: one stored in a global can still
    // be called by a later run.
    const std::shared_ptr<const Program> program = parse(source, limits.maxStringLength, limits.maxDepth);
    // A new evaluator for each run starts with no scopes and with counters at zero; only the
    // globals carry over.
    Evaluator evaluator(state_->scene, limits, state_->globals);
    RunResult result;
    result.result = evaluator.run(program);
    return result;
  } catch (const ScriptError& error) {
    // Order matters: bad_alloc derives from std::exception, so the general handler has to stay
    // last or it would take that case too.
    return failure(error.message(), error.line(), source);
  } catch (const HostError& error) {
    return failure(error.what(), 0, source);
  } catch (const std::bad_alloc&) {
    return failure("Runtime error: out of memory", 0, source);
  } catch (const std::exception& error) {
    return failure(std::string("Runtime error: ") + error.what(), 0, source);
  }
}

Value Interpreter::global(std::string_view name) const {
  // Table keys are in lower case, so the name must be lowered or `MyVar` would miss `myvar`.
  const std::string key = lowerName(name);
  const auto found = state_->globals.variables.find(key);
  // Only script variables are searched, not built-ins; an unknown name gives undefined.
  return found == state_->globals.variables.end() ? Value() : found->second;
}

}  // namespace mxs
