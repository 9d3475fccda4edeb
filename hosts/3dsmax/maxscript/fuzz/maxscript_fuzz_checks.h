// What every run of an arbitrary script must satisfy, shared by the fuzz target and the bounded
// random test: it runs or reports one error with its line, within limits small enough for fuzzing.
#pragma once

// Project
#include "maxscript_fake_host.h"
#include "maxscript_interpreter.h"

// Standard library
#include <string>
#include <string_view>

namespace mxstest {

inline mxs::Limits fuzzLimits() {
  mxs::Limits limits;
  limits.maxSourceBytes = 64 * 1024;
  limits.maxStringLength = 64 * 1024;
  limits.maxArrayLength = 4096;
  limits.maxLoopIterations = 20000;
  limits.maxSteps = 200000;
  return limits;  // the default depth: deep nesting must be safe as configured for the host
}

// A scene with hair to convert, a bare object and an ordinary shape.
inline void populateFuzzScene(FakeScene& scene) {
  scene.addHairyGeometry("Box001", 2.0, 0.5, {255, 0, 0, 255}, {0, 0, 255, 255}, 10.0, 50.0);
  scene.addGeometry("Plane002");
  scene.addShape("Line003");
}

// Runs `source` against a fresh scene; an empty result when the run behaved, else what went wrong.
// `succeeded`, when given, tells whether the script ran to its end.
inline std::string checkedRun(std::string_view source, bool* succeeded = nullptr) {
  FakeScene scene;
  populateFuzzScene(scene);
  mxs::Interpreter interpreter(scene, fuzzLimits());
  const mxs::RunResult result = interpreter.run(source);
  if (succeeded) *succeeded = result.ok;
  if (result.ok) {
    if (!result.report.empty() || result.line != 0) return "a successful run with a report";
    return "";
  }
  const std::string& report = result.report;
  if (report.rfind("-- ", 0) != 0 || report.empty() || report.back() != '\n') return "malformed report: " + report;
  const std::size_t lineStart = report.find("\n-- In line: ");
  if (lineStart == std::string::npos || report.find('\n') != lineStart) return "report without its line: " + report;
  if (result.line < 1) return "error without a line: " + report;
  if (report.find('\n', lineStart + 1) != report.size() - 1) return "report of more than two lines: " + report;
  return "";
}

}  // namespace mxstest
