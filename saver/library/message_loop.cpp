#include "message_loop.h"

int RunMessageLoop(GetMessageCall get)
{
    MSG msg = {};
    BOOL got;
    while ((got = get(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // After a failure the message holds nothing of ours, not even a quit code.
    return got == 0 ? static_cast<int>(msg.wParam) : -1;
}
