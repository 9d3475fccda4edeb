// What the layer's window classes do with the messages they receive: buttons, static texts,
// edit fields, track bars, and the default handling of dialogs.
#pragma once

#include "ui_window_table.h"

namespace qelui {

LRESULT ControlProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// What a dialog does with a message its procedure left unhandled.
LRESULT DialogDefaultProcedure(Window& dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qelui
