// The platform layer in place of the Windows headers: the system includes this, and a build for
// Windows includes the real headers instead.
#pragma once

#include "platform_types.h"
#include "platform_files.h"
