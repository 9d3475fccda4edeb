// Character type of the host's strings: wide characters (the Unicode build).
#pragma once

#define MCHAR_IS_WCHAR
#define MCHAR wchar_t
#define _M(text) L##text

typedef const MCHAR* LPCMSTR;
typedef MCHAR* LPMSTR;
