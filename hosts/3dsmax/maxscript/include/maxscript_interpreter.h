// Runs script texts against a host scene and reports errors as the host's listener prints them.
#pragma once

// Project
#include "maxscript_host.h"
#include "maxscript_value.h"

// Standard library
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mxs {

// Bounds on one run; exceeding one stops the script with a run-time error (a too long source with
// an error before anything runs).
struct Limits {
  std::size_t maxSourceBytes = 1u << 20;
  std::size_t maxStringLength = 1u << 20;     // bytes of any string the script makes
  std::size_t maxArrayLength = 1u << 20;      // elements of any array the script makes
  std::uint64_t maxLoopIterations = 1000000;  // all loop iterations of one run together
  std::uint64_t maxSteps = 20000000;          // evaluation steps of one run (bounds the time)
  int maxDepth = 384;                         // nesting of blocks, expressions and calls
};

struct RunResult {
  bool ok = true;
  // On failure the listener's report, for example
  //   -- Syntax error: at ), expected <factor>
  //   -- In line: 3: for x in )
  // one line each, ended by '\n'. Empty on success.
  std::string report;
  int line = 0;  // the line of the error (1-based), 0 on success
  Value result;  // the value of the last expression on success
};

class Interpreter {
 public:
  // The scene must outlive the interpreter.
  explicit Interpreter(HostScene& scene, Limits limits = Limits());
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Parses and runs one script (UTF-8). Global variables persist from one run to the next, as in the
  // host; a run stops at its first error. Never throws for anything the script does.
  RunResult run(std::string_view source);

  // A global variable's value (undefined when unset); for tests and the host's own use.
  Value global(std::string_view name) const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace mxs
