#include "orbenzaliveobject.h"

#include <new>

extern "C" LiveLinkObject* orbenza_live_initialize() { return new (std::nothrow) live::OrbenzaLiveObject(); }
