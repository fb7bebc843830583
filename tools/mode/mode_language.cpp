/*
 * Keeps the German id for German users and otherwise adds 100, so German id 40 becomes English id
 * 140.
 */
#include "mode_language.h"

bool UseGerman(LANGID language)
{
    return PRIMARYLANGID(language) == LANG_GERMAN;
}

UINT MessageStringId(UINT germanId, LANGID language)
{
    return UseGerman(language) ? germanId : germanId + 100;
}
