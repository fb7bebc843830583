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

}  // namespace tray
