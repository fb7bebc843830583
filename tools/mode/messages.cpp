/*
 * Shows error texts from the string table in the user's language, fixed English texts and the help
 * text.
 */
#include "messages.h"
#include "mode_args.h"
#include "mode_language.h"
#include "moxtel_ids.h"

void ShowModeError(UINT germanTextId)
{
    LANGID language = GetUserDefaultLangID();
    HINSTANCE self = GetModuleHandleW(nullptr);
    // The buffers keep texts to 100 and captions to 40 characters, as they always have.
    wchar_t text[100] = L"";
    wchar_t caption[40] = L"";
    // LoadStringW cuts a longer text to the buffer size less one character and terminates it; both
    // ids shift by 100 for English.
    LoadStringW(self, MessageStringId(germanTextId, language), text, 100);
    LoadStringW(self, MessageStringId(IDS_MOXTEL_CAPTION, language), caption, 40);
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

void ShowInstallMessage(const char *text, bool errorIcon)
{
    MessageBoxA(nullptr, text, "Moxtel", MB_OK | (errorIcon ? MB_ICONERROR : 0));
}

void ShowRightsNeeded()
{
    ShowModeError(IDS_MOXTEL_NEEDS_ADMIN);
}

void ShowHelp()
{
    MessageBoxA(nullptr, kHelpText, kHelpCaption, MB_OK);
}
