// The host's menus as text, for tests and the host program.
#pragma once

#include <string>

namespace hostrt {

// The main menu bar, its items and every sub-menu below them (see MenuText in the runtime):
//   Main Menu Bar
//     Orbenza >
//       Render
std::wstring MenuBarText();
// The registered menu with this title as text, or an empty text when there is none.
std::wstring MenuTextByTitle(const std::wstring& title);
// How often UpdateMenuBar was called since the last reset.
int MenuBarUpdateCount();

}  // namespace hostrt
