// Resetting process-wide host state between tests.
#pragma once

#include <functional>

namespace hostrt {

// Forgets plug-in classes, notifications, scene event callbacks, action contexts and callbacks
// (tables stay registered), menus, progress records and cancel requests, queued and recorded save
// dialogs, folders set through the control API; then runs every reset handler.
void ResetHost();
// A handler that ResetHost runs, in the order added (the scene, materials ... reset here).
// Handlers stay for the whole process.
void AddResetHandler(std::function<void()> handler);

}  // namespace hostrt
