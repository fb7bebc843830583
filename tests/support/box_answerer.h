// Answers the message boxes of this very process from a thread of its own,
// for tests that run dialogs, sheets or applets in-process.
#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>
#include "process.h"

class BoxAnswerer {
public:
    // `button`: the command each box is answered with (IDOK, IDCANCEL, IDYES, ...).
    explicit BoxAnswerer(int button = IDOK);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer &) = delete;
    BoxAnswerer &operator=(const BoxAnswerer &) = delete;

    // The boxes seen so far, in order.
    std::vector<MessageBoxSeen> Boxes();
    // The icon style of each box seen (MB_ICONERROR, MB_ICONWARNING, ... or 0),
    // read from the icon the box shows.
    std::vector<UINT> Icons();
    // Waits until `count` boxes have been answered; false after `limitMs`.
    bool WaitForCount(size_t count, DWORD limitMs);

private:
    void Run();
    int button_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<MessageBoxSeen> boxes_;
    std::vector<UINT> icons_;
    std::thread thread_;
};

// True when `window` is a message box (a dialog with the box's text static).
bool IsMessageBoxWindow(HWND window);
