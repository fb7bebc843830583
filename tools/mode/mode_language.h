// Which language the tool's error messages use.
#pragma once
#include <windows.h>

// German when the primary language of `language` is German, English otherwise.
bool UseGerman(LANGID language);

// String id of a message: the German id, or the English one (German id + 100).
UINT MessageStringId(UINT germanId, LANGID language);
