// The debug page's event reader on the systems whose sheet never offers the
// page (this program runs as Windows 98, or as Windows 3.1 with
// READER_UNSUPPORTED): the reader is driven directly on a list and an
// indicator of this thread.
#include <windows.h>
#include "PPDebug.h"
#include "applet_fixture.h"
#include "applet_state.h"
#include "box_answerer.h"
#include "pages_fixture.h"

namespace {

// The list and the overrun indicator the reader writes to, on this thread.
class ReaderWindows {
public:
    // Builds a hidden popup parent with a tab-stop list box and a disabled auto-checkbox as its
    // children, then points the thread block at them. The reader's output therefore lands in
    // windows that this thread owns. Destroying the parent in the destructor destroys both
    // children with it.
    ReaderWindows()
    {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_USETABSTOPS, 0, 0, 300, 150, parent_,
                                    nullptr, nullptr, nullptr);
        HWND overrun = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_DISABLED | BS_AUTOCHECKBOX, 0, 160, 100, 20,
                                       parent_, nullptr, nullptr, nullptr);
        list_.Attach(list);
        overrun_.Attach(overrun);
        block.list = &list_;
        block.overrun = &overrun_;
        block.page = parent_;
        // The block points at members of this object, so it must not be used after the
        // ReaderWindows that filled it is gone.
        block.handOver = &handOver_;
    }
    ~ReaderWindows() { DestroyWindow(parent_); }

    // Runs the reader until `done` holds (then stops it) and it ends, taking
    // its lines into the list as the page does. False when it did not end in time.
    template <class Done>
    bool Run(Done done, DWORD limitMs = 5000)
    {
        // Set before the thread starts, so the reader finds it set on its first look; the loop
        // asks `done` only while it is still nonzero.
        block.run = 1;
        HANDLE thread = CreateThread(nullptr, 0, Entry, &block, 0, nullptr);
        if (!thread)
            return false;
        DWORD start = GetTickCount();
        bool ended = false;
        while (GetTickCount() - start < limitMs) {
            // Lines the reader has queued are moved into the list on this thread on each pass, as
            // the page does on its own thread.
            ShowQueuedLines(&block);
            if (block.run && done())
                StopReader(&block);
            // Wakes when the thread ends, when input arrives for this thread, or after 20 ms.
            // Queued lines are therefore shown at least every 20 ms, and messages sent to this
            // thread are served instead of holding up the reader.
            DWORD wait = MsgWaitForMultipleObjects(1, &thread, FALSE, 20, QS_ALLINPUT);
            if (wait == WAIT_OBJECT_0) {
                ended = true;
                break;
            }
            MSG msg;
            // Drained with no filter, so any window message posted to this thread is dispatched
            // before the next wait.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        // The reader is stopped again after the loop in case the time limit ran out, and one last
        // pass takes the lines queued after the final wait. The result is false only when the
        // limit was reached.
        StopReader(&block);
        ShowQueuedLines(&block);
        CloseHandle(thread);
        return ended;
    }
    HWND List() const { return list_.m_hWnd; }

    DebugThreadBlock block = {};

private:
    static DWORD WINAPI Entry(void *block) { return EventReaderThread(block); }
    HWND parent_ = nullptr;
    DebugHandOver handOver_;
    CListBox list_;
    CButton overrun_;
};

#ifndef READER_UNSUPPORTED

TEST_F(AppletTest, ReaderOnNineXUsesTheNineXDeviceAndRequests)
{
    // The high bit of GetVersion is set only on the Windows 9x platform.
    ASSERT_EQ(GetVersion() & 0x80000000u, 0x80000000u) << "not running as Windows 9x";
    struct Case {
        const char *name;
        BYTE touchType;
        std::vector<BYTE> record;
        DWORD request;
        std::vector<std::string> lines;
    } cases[] = {
        {"infrared", 65, {10, 20, 0x14}, w9x::IR_EVENT, {"\t\t\t\t\t\tOVERRUN", "X: 10\tY: 20\tS: 4h\tWIDE X"}},
        {"resistive", 5, {100, 0, 200, 0, 0x80, 0}, w9x::RES_EVENT, {"X: 100\tY: 200\tS: 80h\tEXIT"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first firmware byte decides which request the reader makes, so it is set before the
        // reader starts.
        Applet().firmwareInfo[0] = c.touchType;
        ReaderWindows windows;
        Forget();
        ASSERT_TRUE(sim.PushEvent(c.record.data(), static_cast<DWORD>(c.record.size())));
        // The run stops once as many lines are listed as the case expects; the infrared case
        // expects an overrun line before its record line.
        ASSERT_TRUE(windows.Run([&] { return ListLines(windows.List()).size() >= c.lines.size(); }));
        EXPECT_EQ(ListLines(windows.List()), c.lines);
        std::vector<SimEntry> journal = sim.Journal();
        std::vector<SimEntry> opens = Opens(journal);
        ASSERT_EQ(opens.size(), 1u) << "one open for the whole run";
        EXPECT_EQ(opens[0].device, SIM_DEV_9X);
        EXPECT_EQ(opens[0].code, 0u) << "no access rights";
        EXPECT_EQ(opens[0].share, 0u) << "no sharing";
        std::vector<Call> calls = Calls(journal);
        ASSERT_FALSE(calls.empty());
        for (const Call &call : calls)
            EXPECT_EQ(call.code, c.request);
    }
}

#else

TEST_F(AppletTest, ReaderOnAnUnsupportedSystemShowsMessage1AndEnds)
{
    // The mask keeps the high bit and the low byte of GetVersion, so only a 9x-style platform that
    // reports major version 3 passes.
    ASSERT_EQ(GetVersion() & 0x800000FFu, 0x80000003u) << "not running as Windows 3.1";
    Applet().firmwareInfo[0] = 65;
    ReaderWindows windows;
    // A line added beforehand shows that the reader empties the list before it reports the
    // version.
    SendMessageW(windows.List(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"from before"));
    BoxAnswerer boxes;
    Forget();
    // `done` never holds, so Run returns true only if the reader ended by itself within the limit.
    ASSERT_TRUE(windows.Run([] { return false; })) << "the reader did not end by itself";
    EXPECT_TRUE(ListLines(windows.List()).empty()) << "the list is emptied first";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"Wrong Windows version detected !\nTouch-Applet is only usable unter 32-bit Windows !");
    EXPECT_EQ(boxes.Icons()[0], static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(sim.Journal().empty()) << "no device opened";
}

#endif

}  // namespace
