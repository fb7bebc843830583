// String ids of the class library's own texts (kept clear of the modules' ids).
#pragma once
#define IDS_CLASSLIB_RANGE 0xF110
