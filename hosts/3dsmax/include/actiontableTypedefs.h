// Identifiers of action tables and action contexts.
#pragma once

#include <windows.h>

typedef DWORD ActionTableId;
typedef DWORD ActionContextId;
