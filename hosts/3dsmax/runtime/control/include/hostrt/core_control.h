// The control API of the runtime's core.
#pragma once

#include "hostrt/actions.h"
#include "hostrt/folders.h"
#include "hostrt/menus.h"
#include "hostrt/notifications.h"
#include "hostrt/plugins.h"
#include "hostrt/progress.h"
#include "hostrt/reset.h"
#include "hostrt/save_dialog.h"
#include "hostrt/scene_events.h"
