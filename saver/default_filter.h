// Which messages the saver window lets through to the screen-saver
// framework's default processing. Input is left to the low-level hooks.
#pragma once

enum class FilterAction {
    Framework,        // the framework's default processing
    AnswerZero,       // answer 0, nothing else
    IgnoreNextClose,  // answer 0 and drop the next close request (display power command)
};

FilterAction FilterDefaultMessage(unsigned message, unsigned long long wParam, bool activationStops);
