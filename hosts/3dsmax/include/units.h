// Time base and the system unit setting of the host.
#pragma once

#include "maxtypes.h"

// Unit types of the system unit setting.
#define UNITS_INCHES 0
#define UNITS_FEET 1
#define UNITS_MILES 2
#define UNITS_MILLIMETERS 3
#define UNITS_CENTIMETERS 4
#define UNITS_METERS 5
#define UNITS_KILOMETERS 6

// Ticks per frame of the current frame rate (4800 ticks make a second).
CoreExport int GetTicksPerFrame();
// Changes the frame rate; a value below 1 is refused and leaves the setting as it was.
CoreExport void SetTicksPerFrame(int ticks);

#if MAX_RELEASE >= 24000
// The system unit: its type (UNITS_INCHES ... UNITS_KILOMETERS, other values are kept as given) and how
// many of those units one scene unit is. Null pointers are skipped.
CoreExport void GetSystemUnitInfo(int* type, float* scale);
CoreExport void SetSystemUnitInfo(int type, float scale);
// Length of one scene unit expressed in the given unit type (1.0 for an unknown type).
CoreExport double GetSystemUnitScale(int type);
#else
// The system unit, under the names of the earlier releases; same contract as the later names.
CoreExport void GetMasterUnitInfo(int* type, float* scale);
CoreExport void SetMasterUnitInfo(int type, float scale);
CoreExport double GetMasterScale(int type);
#endif
