// The user-interface part of the platform layer (library qelplatformui); windows.h includes it.
#pragma once

#include "platform_ui_message_box.h"
#include "platform_ui_messages.h"
#include "platform_ui_strings.h"
#include "platform_ui_windows.h"
