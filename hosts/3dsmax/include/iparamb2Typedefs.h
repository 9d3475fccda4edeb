// Ids of parameter blocks and their parameters.
#pragma once

#include "maxtypes.h"

typedef short ParamID;
typedef short BlockID;
typedef INT_PTR StringResID;
