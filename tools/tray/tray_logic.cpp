/*
 * Window-free choices for the tray tool: which edit overrides a state's tooltip, the tooltip text,
 * the action for each tray click, and whether to retry adding the icon.
 */
#include "tray_logic.h"

namespace tray {

UINT TipOverrideEdit(UINT state) {
    return state == kStateNormal ? 1018 : 1019;
}

std::string ChooseTip(const std::string &override, const std::string &stateText) {
    const std::string &tip = override.empty() ? stateText : override;
    // At most 63 characters are kept, so a terminator still fits the 64-byte tip.
    return tip.substr(0, kTipCapacity - 1);
}

TrayAction ActionFor(LPARAM mouseMessage) {
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN: return TrayAction::ShowEmulated;
    case WM_RBUTTONDOWN: return TrayAction::ShowNormal;
    case WM_MBUTTONDOWN: return TrayAction::ShowDialog;
    default: return TrayAction::None;
    }
}

ReAdd AfterReAddTry(bool added, UINT tries) {
    if (added) return ReAdd::Done;
    // With kReAddTries at 5, try 4 failing means TryAgain and try 5 failing means GiveUp.
    return tries < kReAddTries ? ReAdd::TryAgain : ReAdd::GiveUp;
}

}  // namespace tray
