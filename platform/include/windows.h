// The platform layer in place of the Windows headers: the system includes this, and a build for
// Windows includes the real headers instead.
#pragma once

#include "platform_errors.h"
#include "platform_files.h"
#include "platform_modules.h"
#include "platform_process.h"
#include "platform_registry.h"
#include "platform_time.h"
#include "platform_types.h"

// The user interface (library qelplatformui); its header folder is reached by linking that library.
#if __has_include("platform_ui.h")
#include "platform_ui.h"
#endif
