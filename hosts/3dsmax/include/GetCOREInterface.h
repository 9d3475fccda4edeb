// The host's core interface and its extensions.
#pragma once

#include "coreexp.h"
#include "maxapi.h"

// Gives plug-ins their entry points to the host's core interface; the functions numbered 7 to 17
// return the pointer type of the same number, so callers need no cast.
CoreExport Interface* GetCOREInterface();
CoreExport Interface7* GetCOREInterface7();
CoreExport Interface8* GetCOREInterface8();
CoreExport Interface9* GetCOREInterface9();
CoreExport Interface10* GetCOREInterface10();
CoreExport Interface11* GetCOREInterface11();
CoreExport Interface12* GetCOREInterface12();
CoreExport Interface13* GetCOREInterface13();
CoreExport Interface14* GetCOREInterface14();
CoreExport Interface15* GetCOREInterface15();
CoreExport Interface16* GetCOREInterface16();
CoreExport Interface17* GetCOREInterface17();
#if MAX_RELEASE >= 24000
// Still typed Interface17, so a caller reaches no members through it beyond those
// GetCOREInterface17 gives.
MAX_DEPRECATED CoreExport Interface17* GetCOREInterface18();
MAX_DEPRECATED CoreExport Interface17* GetCOREInterface19();
#endif
// A core interface published under id, or null.
CoreExport FPInterface* GetCOREInterface(Interface_ID id);
