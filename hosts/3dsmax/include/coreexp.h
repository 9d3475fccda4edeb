// Export decoration of the host libraries. Every host library here is one shared runtime with default
// symbol visibility, so the macros only mark what the SDK exports.
#pragma once

#define QEL_HOST_EXPORT __attribute__((visibility("default")))

#define CoreExport QEL_HOST_EXPORT
#define GEOMEXPORT QEL_HOST_EXPORT
#define UtilExport QEL_HOST_EXPORT
#define DllExport QEL_HOST_EXPORT
#define BMMExport QEL_HOST_EXPORT
#define ScripterExport QEL_HOST_EXPORT
#define GUPExport QEL_HOST_EXPORT
#define MENUS_API QEL_HOST_EXPORT
#define AssetMgmntExport QEL_HOST_EXPORT

#define MAX_SEALED final
#define MAX_DEPRECATED [[deprecated]]
