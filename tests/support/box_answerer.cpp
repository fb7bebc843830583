/*
 * Watches this process from a background thread for visible message boxes. For each one it records
 * the caption, text and icon style, then answers it by posting a click of the chosen button. The
 * thread starts in the constructor and stops in the destructor. Boxes, Icons and WaitForCount read
 * the lists under the same mutex that the thread fills them under.
 */
#include "box_answerer.h"
#include "window_probe.h"

namespace {

// Which of the system icons the box shows.
UINT IconStyleOf(HWND box)
{
    HWND icon = GetDlgItem(box, 0x0440);
    if (!icon)
        return 0;
    HICON shown = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    if (!shown)
        return 0;
    const struct {
        LPCSTR id;
        UINT style;
    } icons[] = {{IDI_HAND, MB_ICONERROR},
                 {IDI_EXCLAMATION, MB_ICONWARNING},
                 {IDI_ASTERISK, MB_ICONINFORMATION},
                 {IDI_QUESTION, MB_ICONQUESTION}};
    for (const auto &candidate : icons) {
        // Standard icons loaded with no module are shared handles, so the icon the box shows
        // compares equal to a fresh load in this process.
        if (LoadIconA(nullptr, candidate.id) == shown)
            return candidate.style;
    }
    return 0xFFFF;  // an icon, but none of the system's
}

}  // namespace

bool IsMessageBoxWindow(HWND window)
{
    wchar_t cls[16] = L"";
    GetClassNameW(window, cls, 16);
    return lstrcmpW(cls, L"#32770") == 0 && GetDlgItem(window, 0xFFFF) != nullptr;
}

// thread_ is the last member, so button_, stop_ and the mutex are built before Run starts.
BoxAnswerer::BoxAnswerer(int button) : button_(button), thread_([this] { Run(); }) {}

BoxAnswerer::~BoxAnswerer()
{
    // Run checks stop_ only at the top of its loop, so the join can wait out a box that is still
    // closing, up to about two seconds.
    stop_ = true;
    thread_.join();
}

void BoxAnswerer::Run()
{
    while (!stop_) {
        HWND box = FindTopWindow(GetCurrentProcessId(),
                                 [](HWND window) { return IsWindowVisible(window) && IsMessageBoxWindow(window); });
        if (!box) {
            Sleep(30);
            continue;
        }
        Sleep(100);  // let the box finish laying out its controls
        MessageBoxSeen seen = ReadMessageBox(box);
        UINT icon = IconStyleOf(box);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Both lists grow under one lock, so index i of Boxes and index i of Icons describe
            // the same box.
            boxes_.push_back(seen);
            icons_.push_back(icon);
        }
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), 0);
        // Waits up to 100 times 20 ms, so the same box is not read and answered twice.
        for (int i = 0; i < 100 && IsWindow(box); ++i)
            Sleep(20);
    }
}

std::vector<MessageBoxSeen> BoxAnswerer::Boxes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

std::vector<UINT> BoxAnswerer::Icons()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return icons_;
}

bool BoxAnswerer::WaitForCount(size_t count, DWORD limitMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < limitMs; Sleep(20)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (boxes_.size() >= count)
            return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_.size() >= count;
}
