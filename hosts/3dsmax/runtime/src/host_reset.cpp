// ResetHost and the reset handlers of the runtime's parts.
#include "core_interface.h"
#include "hostrt/reset.h"

#include <vector>

namespace hostrt {
namespace {

std::vector<std::function<void()>>& Handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

}  // namespace

void AddResetHandler(std::function<void()> handler) {
  if (handler) Handlers().push_back(std::move(handler));
}

void ResetHost() {
  CoreInterface::Instance().Reset();
  for (const auto& handler : Handlers()) handler();
}

}  // namespace hostrt
