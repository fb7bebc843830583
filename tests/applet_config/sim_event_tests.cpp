// The simulated driver's event queue, endless record, waiting mode, command
// record and its modes for hardware that goes away or drags, as the debug
// page's tests rely on them.
#include <gtest/gtest.h>
#include <vector>
#include "debug_sim.h"
#include "sim_driver.h"

namespace {

// The four control codes are used only as these tests use them: the two event reads take one
// queued record each, kSendCommand carries a command that the driver records, and kFirmware is the
// plain request that the delay and removal modes act on.
constexpr DWORD kReadIrEvent = 0x9C40604C;
constexpr DWORD kReadResistiveEvent = 0x9C406060;
constexpr DWORD kSendCommand = 0x9C40A050;
constexpr DWORD kFirmware = 0x9C406020;

// One request on \\.\ZARVIX; false when it failed.
bool Request(DWORD code, const void *in, DWORD inSize, void *out, DWORD outSize, DWORD *returned = nullptr)
{
    // Each call opens its own synchronous handle and closes it before returning, so nothing
    // carries over on the client side between calls. A failed open returns false and leaves
    // *returned untouched.
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD count = 0;
    // The input pointer is cast because DeviceIoControl takes a non-const buffer. The byte count
    // is passed back even when the call fails.
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &count, nullptr);
    CloseHandle(device);
    if (returned)
        *returned = count;
    return ok != FALSE;
}

// Each test starts and ends with a reset, so queued records, modes and delays that one test sets
// do not reach the next. A failing reset in SetUp stops the test; the reset in TearDown is not
// checked.
class SimEvents : public ::testing::Test {
protected:
    SimDriver sim;
    void SetUp() override { ASSERT_TRUE(sim.Reset()); }
    void TearDown() override { sim.Reset(); }
};

TEST_F(SimEvents, QueueAnswersOneRecordPerRequestThenFails)
{
    // The queue answers in the order records were pushed: the first read gets first, the second
    // read gets second, and the third finds the queue empty and fails.
    const BYTE first[3] = {10, 20, 0x14}, second[3] = {255, 255, 0x10};
    ASSERT_TRUE(sim.PushEvent(first, 3));
    ASSERT_TRUE(sim.PushEvent(second, 3));
    BYTE out[3] = {};
    DWORD returned = 0;
    ASSERT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3, &returned));
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>(first, first + 3));
    ASSERT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3));
    EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>(second, second + 3));
    EXPECT_FALSE(Request(kReadIrEvent, nullptr, 0, out, 3));
    // The resistive read reads 6-byte records in the next test, so a 3-byte buffer is refused; the
    // queue is also empty by now.
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 3)) << "too small a buffer";
}

TEST_F(SimEvents, EndlessRecordFollowsTheQueueUntilReset)
{
    // The queued record is served before the endless one. Once the queue is empty, the endless
    // record answers every read, three in a row here, without being used up.
    const BYTE queued[6] = {1, 0, 2, 0, 0x80, 0}, endless[6] = {0x34, 0x12, 0x78, 0x05, 0, 0};
    ASSERT_TRUE(sim.PushEvent(queued, 6));
    ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, 6));
    BYTE out[6] = {};
    ASSERT_TRUE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), std::vector<BYTE>(queued, queued + 6));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
        EXPECT_EQ(std::vector<BYTE>(out, out + 6), std::vector<BYTE>(endless, endless + 6));
    }
    // A null, zero-size record switches the endless record off, so the empty queue fails again.
    // Setting it once more and then resetting shows that Reset clears it too.
    ASSERT_TRUE(debug_sim::SetEndlessEvent(nullptr, 0));
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
    ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, 6));
    ASSERT_TRUE(sim.Reset());
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
}

// An overlapped request (an event request by default) on the device, opened for it.
class HeldRequest {
public:
    // The request counts as held only when DeviceIoControl returns FALSE with ERROR_IO_PENDING. An
    // immediate answer or an immediate failure leaves held() false.
    explicit HeldRequest(DWORD code = kReadIrEvent)
    {
        device_ = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
        // The event is manual-reset and starts unsignalled. Once the request ends it stays
        // signalled, so a later End(0) returns the same stored result again.
        overlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        started_ = device_ != INVALID_HANDLE_VALUE &&
                   !DeviceIoControl(device_, code, nullptr, 0, out, 3, nullptr, &overlapped_) &&
                   GetLastError() == ERROR_IO_PENDING;
    }
    // The destructor cancels the request and waits for it to end before closing, because the
    // OVERLAPPED and out must stay valid until the driver has finished with them.
    ~HeldRequest()
    {
        if (device_ != INVALID_HANDLE_VALUE) {
            CancelIo(device_);
            DWORD returned;
            GetOverlappedResult(device_, &overlapped_, &returned, TRUE);
            CloseHandle(device_);
        }
        CloseHandle(overlapped_.hEvent);
    }
    HeldRequest(const HeldRequest &) = delete;
    HeldRequest &operator=(const HeldRequest &) = delete;
    bool held() const { return started_; }
    // Waits up to `ms` for the end: the error (0 on success), or -1 while still held.
    long End(DWORD ms)
    {
        // A timeout returns -1. After the event is signalled, the non-waiting GetOverlappedResult
        // reads the stored outcome.
        if (WaitForSingleObject(overlapped_.hEvent, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD returned = 0;
        return GetOverlappedResult(device_, &overlapped_, &returned, FALSE) ? 0 : static_cast<long>(GetLastError());
    }
    void Cancel() { CancelIo(device_); }
    // This is public so tests can compare the record that a held request received. Its 3 bytes
    // match the output size passed in the constructor.
    BYTE out[3] = {};

private:
    HANDLE device_ = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped_ = {};
    bool started_ = false;
};

TEST_F(SimEvents, WaitingModeHoldsARequestUntilAnEventOrItsCancel)
{
    ASSERT_TRUE(debug_sim::SetEventWait(true));
    {
        SCOPED_TRACE("a push ends the oldest held request with its record");
        // Both requests are held. A single push ends only the older one, first, and second keeps
        // waiting.
        HeldRequest first, second;
        ASSERT_TRUE(first.held() && second.held());
        EXPECT_EQ(first.End(100), -1) << "held";
        EXPECT_EQ(debug_sim::EventStats().pending, 2u);
        const BYTE record[3] = {10, 20, 0x80};
        ASSERT_TRUE(sim.PushEvent(record, 3));
        EXPECT_EQ(first.End(1000), 0);
        EXPECT_EQ(std::vector<BYTE>(first.out, first.out + 3), std::vector<BYTE>(record, record + 3));
        EXPECT_EQ(second.End(100), -1) << "one record, one request";
    }
    {
        SCOPED_TRACE("CancelIo reaches the driver at once");
        // The pending count is 0 because the previous block's destructors cancelled second and
        // waited for it to end.
        SimEventStats before = debug_sim::EventStats();
        EXPECT_EQ(before.pending, 0u) << "the other request was cancelled";
        HeldRequest held;
        ASSERT_TRUE(held.held());
        // Ending within 300 ms shows the cancel completes at once rather than on a timer. The
        // cancelled counter must rise by exactly one.
        DWORD start = GetTickCount();
        held.Cancel();
        EXPECT_EQ(held.End(1000), static_cast<long>(ERROR_OPERATION_ABORTED));
        EXPECT_LT(GetTickCount() - start, 300u);
        EXPECT_EQ(debug_sim::EventStats().cancelled, before.cancelled + 1);
    }
    {
        SCOPED_TRACE("a queued record is served at once; switching the mode off fails a held request");
        const BYTE record[3] = {1, 2, 3};
        // A record queued before the request is answered synchronously even in waiting mode. That
        // empties the queue, so the next request is held.
        ASSERT_TRUE(sim.PushEvent(record, 3));
        BYTE out[3] = {};
        EXPECT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3));
        HeldRequest held;
        ASSERT_TRUE(held.held());
        // The first End only proves the request ended; the second re-reads the same stored result
        // and expects an error code.
        ASSERT_TRUE(debug_sim::SetEventWait(false));
        EXPECT_NE(held.End(1000), -1);
        EXPECT_NE(held.End(0), 0) << "it failed";
        EXPECT_FALSE(Request(kReadIrEvent, nullptr, 0, out, 3)) << "fails at once again";
    }
}

// Several records in one push: the queue takes what fits, held requests end
// with the first ones, and the order stays.
TEST_F(SimEvents, PushOfSeveralRecordsKeepsOrderAndTakesWhatFits)
{
    // The held count is cumulative: it stays 2 after the direct reads later in the test, while
    // pending tracks the requests currently held.
    ASSERT_TRUE(debug_sim::SetEventWait(true));
    HeldRequest first, second;
    ASSERT_TRUE(first.held() && second.held());
    EXPECT_EQ(debug_sim::EventStats().held, 2u);
    std::vector<BYTE> records;
    // Record i is {i, i+1, 0x10}, so its first byte identifies it when read back, wrapping past
    // 255.
    for (int i = 0; i < SIM_EVENT_MAX + 10; ++i)
        records.insert(records.end(), {static_cast<BYTE>(i), static_cast<BYTE>(i + 1), 0x10});
    // Of SIM_EVENT_MAX+10 records, records 0 and 1 end the two held requests and records 2 to
    // SIM_EVENT_MAX-1 are queued. The push reports SIM_EVENT_MAX taken, leaving the queue two
    // short of full.
    EXPECT_EQ(sim.PushEvents(records.data(), 3, SIM_EVENT_MAX + 10), SIM_EVENT_MAX) << "a full queue";
    ASSERT_EQ(first.End(1000), 0);
    ASSERT_EQ(second.End(1000), 0);
    EXPECT_EQ(std::vector<BYTE>(first.out, first.out + 3), std::vector<BYTE>(records.begin(), records.begin() + 3));
    EXPECT_EQ(std::vector<BYTE>(second.out, second.out + 3), std::vector<BYTE>(records.begin() + 3, records.begin() + 6));
    // more points at record SIM_EVENT_MAX, the first one not taken. Only records SIM_EVENT_MAX and
    // SIM_EVENT_MAX+1 fit, so the reads that follow see 2 through SIM_EVENT_MAX+1 in order.
    const BYTE *more = records.data() + 3 * SIM_EVENT_MAX;
    EXPECT_EQ(sim.PushEvents(more, 3, 3), 2) << "room for the two the held requests took";
    BYTE out[3] = {};
    for (int i = 2; i < SIM_EVENT_MAX + 2; ++i) {
        ASSERT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3)) << i;
        ASSERT_EQ(out[0], static_cast<BYTE>(i)) << "in order";
    }
    EXPECT_EQ(sim.PushEvents(records.data(), 7, 1), -1) << "a record has at most 6 bytes";
    EXPECT_EQ(debug_sim::EventStats().held, 2u) << "queued records were answered at once";
}

// How a request ends in each mode for hardware that drags or goes away, and
// the control device answers meanwhile.
TEST_F(SimEvents, HeldRequestEndsAsTheModeSays)
{
    // INFINITE serves here as a marker in below, never as a wait. Cases marked this way wait 500
    // ms, expect the request still held, then reset and expect the case's error.
    constexpr DWORD kStillHeld = INFINITE;  // still held after half a second; a reset ends it
    enum Action { None, Cancel, Gone };
    const struct {
        const char *name;
        DWORD code;
        bool wait;
        DWORD delay, cancelDelay;
        Action action;
        long error;
        DWORD atLeast, below;
    } cases[] = {
        {"slow request", kFirmware, false, 300, 0, None, 0, 280, 1000},
        {"slow request cancelled", kFirmware, false, 5000, 0, Cancel, ERROR_OPERATION_ABORTED, 0, 1000},
        {"slow request whose device goes meanwhile", kFirmware, false, 300, 0, Gone, ERROR_DEV_NOT_EXIST, 280, 1000},
        {"held event request whose device goes", kReadIrEvent, true, 0, 0, Gone, ERROR_DEV_NOT_EXIST, 0, 1000},
        {"held event request, late cancel", kReadIrEvent, true, 0, 300, Cancel, ERROR_OPERATION_ABORTED, 280, 1000},
        {"held event request, cancel never completes", kReadIrEvent, true, 0, SIM_CANCEL_NEVER, Cancel,
         ERROR_OPERATION_ABORTED, 0, kStillHeld},
        {"slow request, cancel never completes", kFirmware, false, 5000, SIM_CANCEL_NEVER, Cancel,
         ERROR_OPERATION_ABORTED, 0, kStillHeld},
    };
    // Example: "slow request" sets a 300 ms delay and takes no action, so the request ends with 0
    // after at least 280 ms and under 1000. "slow request cancelled" sets a 5000 ms delay, so only
    // the cancel can end it within the limit.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.Reset());
        ASSERT_TRUE(debug_sim::SetEventWait(c.wait));
        ASSERT_TRUE(sim.SetDelay(c.delay));
        ASSERT_TRUE(sim.SetCancelDelay(c.cancelDelay));
        DWORD start = GetTickCount();
        HeldRequest request(c.code);
        ASSERT_TRUE(request.held());
        // This times a request on the control device while the other request is still held;
        // touchType 65 is what the frame reports after the reset.
        DWORD control = GetTickCount();
        EXPECT_EQ(sim.Frame().touchType, 65);
        // Held behind the request, it would take the request's 300 ms at least.
        EXPECT_LT(GetTickCount() - control, 250u) << "the control device answers while a request is held";
        if (c.action == Cancel)
            request.Cancel();
        if (c.action == Gone) {
            ASSERT_TRUE(sim.SetGone(true));
        }
        if (c.below == kStillHeld) {
            EXPECT_EQ(request.End(500), -1);
            ASSERT_TRUE(sim.Reset());
            EXPECT_EQ(request.End(1000), c.error) << "the reset ended it";
            continue;
        }
        // The wait runs 500 ms past the upper limit, so a late ending is reported by the time
        // check rather than as -1.
        EXPECT_EQ(request.End(c.below + 500), c.error);
        DWORD took = GetTickCount() - start;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
    }
}

// A removed device: its handles stay dead and opens fail until it is back;
// a reset brings it back as well.
TEST_F(SimEvents, RemovedDeviceKillsItsHandlesAndRefusesOpensUntilBack)
{
    auto open = [] {
        return CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    auto ask = [](HANDLE device) -> DWORD {
        BYTE out[2];
        DWORD returned = 0;
        // Clearing the last error first makes sure a failure code comes from this call.
        SetLastError(0);
        return DeviceIoControl(device, kFirmware, nullptr, 0, out, sizeof out, &returned, nullptr)
                   ? 0
                   : GetLastError();
    };
    HANDLE before = open();
    ASSERT_NE(before, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ask(before), 0u);
    // Round 0 brings the device back with SetGone(false) and round 1 with Reset. In both rounds,
    // opens fail with ERROR_FILE_NOT_FOUND while the device is gone, fresh handles work once it is
    // back, and the handle from before stays dead.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "back by its own request" : "back by a reset");
        ASSERT_TRUE(sim.SetGone(true));
        EXPECT_EQ(ask(before), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
        EXPECT_EQ(open(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        ASSERT_TRUE(round == 0 ? sim.SetGone(false) : sim.Reset());
        HANDLE after = open();
        ASSERT_NE(after, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ask(after), 0u);
        EXPECT_EQ(ask(before), static_cast<DWORD>(ERROR_DEV_NOT_EXIST)) << "a handle from before stays dead";
        CloseHandle(after);
    }
    CloseHandle(before);
}

TEST_F(SimEvents, LastCommandIsKeptWithItsSize)
{
    EXPECT_EQ(debug_sim::Commands().count, 0u);
    // Only the first five bytes are set and the other twelve are zero. Matching all 17 bytes and a
    // size of 17 shows the trailing zeros are kept.
    BYTE command[17] = {0x1B, 0x40, 'A', 'B', 0xFF};
    // This test opens the device for writing, unlike the read-only handles used elsewhere.
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(device, kSendCommand, command, sizeof command, nullptr, 0, &returned, nullptr));
    CloseHandle(device);
    SimCommands commands = debug_sim::Commands();
    EXPECT_EQ(commands.count, 1u);
    EXPECT_EQ(commands.lastSize, 17u);
    EXPECT_EQ(std::vector<BYTE>(commands.last, commands.last + 17), std::vector<BYTE>(command, command + 17));
}

} // namespace
