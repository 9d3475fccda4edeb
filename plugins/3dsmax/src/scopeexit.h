// A guard that runs a function when its scope ends, on every way out.
#pragma once

// Standard library
#include <functional>
#include <utility>

class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> function) : function_(std::move(function)) {}
  ~ScopeExit() {
    if (function_) function_();
  }

  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> function_;
};
