// The one export macro of the user-interface library: its functions are the library's only
// exported symbols (it is built with hidden visibility).
#pragma once

#ifndef WINUSERAPI
#define WINUSERAPI __attribute__((visibility("default")))
#endif
#ifndef WINCOMMCTRLAPI
#define WINCOMMCTRLAPI __attribute__((visibility("default")))
#endif
