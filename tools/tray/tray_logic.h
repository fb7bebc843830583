// What the right-click tool does, without any window: the state table, the
// tooltip choice and the table of tray callbacks.
#pragma once
#include <windows.h>
#include <string>

namespace tray {

// Icon id in the notification area and the message its callbacks arrive with.
constexpr UINT kIconId = 1006;
constexpr UINT kCallbackMessage = WM_APP + 100;
// Tooltip room of the first notify-icon record, terminator included.
constexpr int kTipCapacity = 64;
// The dialog hides itself this long after start.
constexpr UINT kHideTimerId = 0;
constexpr UINT kHideDelayMs = 3000;

// A restarted taskbar ("TaskbarCreated") has lost the icon: it is added
// again, tried this often in all, this far apart, while the shell refuses.
constexpr UINT kReAddTimerId = 1;
constexpr UINT kReAddTries = 5;
constexpr UINT kReAddPauseMs = 1000;

// States are named by their string ids.
constexpr UINT kStateNormal = 1009;
constexpr UINT kStateEmulated = 1010;

// The hidden edit whose text, when given, replaces the state's string.
UINT TipOverrideEdit(UINT state);

// The override if it has text, else the state's string, else nothing; cut
// to fit the tooltip.
std::string ChooseTip(const std::string &override, const std::string &stateText);

enum class TrayAction { None, ShowEmulated, ShowNormal, ShowDialog };

// The tray callback carries the mouse message in its lParam.
TrayAction ActionFor(LPARAM mouseMessage);

enum class ReAdd { Done, TryAgain, GiveUp };

// After try number `tries` (1 for the first) to add the icon again: done
// once the shell has it; else again, until the last try. Giving up, the
// tool restores the buttons: without an icon nobody could swap them back.
ReAdd AfterReAddTry(bool added, UINT tries);

}  // namespace tray
