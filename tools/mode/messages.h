// The tool's message boxes: none has an owner window.
#pragma once
#include <windows.h>

// A failure of the mode switch: text `germanTextId` and the caption from the
// string table, in German or English by the user's default language.
void ShowModeError(UINT germanTextId);

// A fixed English message of installation or removal, caption "Moxtel".
void ShowInstallMessage(const char *text, bool errorIcon);

// The arrangement at log-on needs an administrator (a box like ShowModeError's).
void ShowRightsNeeded();

void ShowHelp();
