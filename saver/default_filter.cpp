/*
 * Decides what the saver window's default processing does with one message. Activation messages
 * reach the framework only when activationStops is set. The display-power system command is
 * answered and arms the drop of the next close request, while other system commands, key and mouse
 * messages are answered with 0. Every other message goes to the framework.
 */
#include "default_filter.h"

namespace {
constexpr unsigned kActivate = 0x0006, kActivateApp = 0x001C, kNcActivate = 0x0086, kSysCommand = 0x0112;
constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101, kMouseMove = 0x0200, kLButtonDown = 0x0201,
                   kLButtonUp = 0x0202, kRButtonDown = 0x0204, kRButtonUp = 0x0205, kMButtonDown = 0x0207,
                   kMButtonUp = 0x0208;
constexpr unsigned long long kScMonitorPower = 0xF170;
}

FilterAction FilterDefaultMessage(unsigned message, unsigned long long wParam, bool activationStops)
{
    switch (message) {
    case kActivate:
    case kActivateApp:
    case kNcActivate:
        // With activationStops false, losing activation never reaches the framework's closing
        // rules.
        return activationStops ? FilterAction::Framework : FilterAction::AnswerZero;
    case kSysCommand:
        // The framework posts a close request after this command; that one
        // must not end the saver.
        return (wParam & 0xFFF0) == kScMonitorPower ? FilterAction::IgnoreNextClose : FilterAction::AnswerZero;
    case kKeyDown:
    case kKeyUp:
    case kMouseMove:
    case kLButtonDown:
    case kLButtonUp:
    case kRButtonDown:
    case kRButtonUp:
    case kMButtonDown:
    case kMButtonUp:
        // Answered here so the framework's own input rules cannot end the saver; the hooks decide
        // instead.
        return FilterAction::AnswerZero;
    default:
        return FilterAction::Framework;
    }
}
