// The installed agent that plays the user, or the user who only presses Escape and Enter.
#pragma once

#include "qelplatformui_agent.h"

namespace qelui {

// Never null: without an installed agent, the user who does nothing.
UserAgent& CurrentUser();

}  // namespace qelui
