// Touch API library on the NT family, checked against the simulated driver's journal.
#include <functional>
#include "pellux_fixture.h"

namespace {

TEST(PelluxPlatform, RunsAsNt)
{
    // The high bit of GetVersion is clear on the NT family.
    ASSERT_EQ(GetVersion() & 0x80000000u, 0u) << "the rig must run this program as NT";
}

struct ArgCase {
    // This text also becomes the generated test name, so every entry needs a distinct one once its
    // punctuation is replaced.
    const char *what;
    std::function<int(PelluxLib &)> call;
    Call expected;  // the last request sent
};

class PelluxArguments : public PelluxTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(PelluxArguments, SendsLimitedOrMappedValue)
{
    const ArgCase &c = GetParam();
    // Each case runs against the default frame (type 65, driver 0x0203) and checks only the last
    // journal entry, so any type or version reads before it do not matter.
    EXPECT_EQ(c.call(*lib), 1);
    std::vector<Call> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), c.expected);
}

using L = PelluxLib;
// Only the low byte of each argument counts. Buzzer values above 250 become 5, and SetIntensity
// sends 64 for a nonzero byte and 32 for zero. Full intensity is limited to 64. Flags 1 and 0x81
// send a two-byte record, which raises values below 32 to 64, while flags 0 and 2 send one byte.
// Contrast above 64 becomes 32. Touch mode 2 becomes 12, and 5 and 42 become 9, while 0, 12, 33
// and 41 pass unchanged.
const ArgCase kArgCases[] = {
    {"buzzer 0 passes", [](L &l) { return l.SetBuzzerLength(0); }, {nt::BUZZER, {0}}},
    {"buzzer 250 passes", [](L &l) { return l.SetBuzzerLength(250); }, {nt::BUZZER, {250}}},
    {"buzzer 251 becomes 5", [](L &l) { return l.SetBuzzerLength(251); }, {nt::BUZZER, {5}}},
    {"only the low byte counts", [](L &l) { return l.SetBuzzerLength(0x10A); }, {nt::BUZZER, {10}}},
    {"intensity on", [](L &l) { return l.SetIntensity(200); }, {nt::INTENSITY, {64}}},
    {"intensity off is half", [](L &l) { return l.SetIntensity(0); }, {nt::INTENSITY, {32}}},
    {"low byte 0 is off", [](L &l) { return l.SetIntensity(0x100); }, {nt::INTENSITY, {32}}},
    {"full intensity 65 becomes 64", [](L &l) { return l.SetFullIntensity(65); }, {nt::INTENSITY, {64}}},
    {"full intensity 0 passes", [](L &l) { return l.SetFullIntensity(0); }, {nt::INTENSITY, {0}}},
    {"flagged intensity below 32", [](L &l) { return l.SetFullIntensityI(20, 1); }, {nt::INTENSITY, {64, 1}}},
    {"flagged intensity keeps flags", [](L &l) { return l.SetFullIntensityI(40, 0x81); }, {nt::INTENSITY, {40, 0x81}}},
    {"unflagged intensity is one byte", [](L &l) { return l.SetFullIntensityI(20, 2); }, {nt::INTENSITY, {20}}},
    {"unflagged intensity limited", [](L &l) { return l.SetFullIntensityI(99, 0); }, {nt::INTENSITY, {64}}},
    {"contrast 100 becomes 32", [](L &l) { return l.SetContrast(100); }, {nt::CONTRAST, {32}}},
    {"contrast 64 passes", [](L &l) { return l.SetContrast(64); }, {nt::CONTRAST, {64}}},
    {"line timeout any byte", [](L &l) { return l.SetIRLineTimeout(255); }, {nt::LINE_TIMEOUT, {255}}},
    {"touch mode 2 is static", [](L &l) { return l.SetTouchMode(2); }, {nt::TOUCH_MODE, {12}}},
    {"touch mode 5 is dynamic", [](L &l) { return l.SetTouchMode(5); }, {nt::TOUCH_MODE, {9}}},
    {"touch mode 41 passes", [](L &l) { return l.SetTouchMode(41); }, {nt::TOUCH_MODE, {41}}},
    {"touch mode 42 is dynamic", [](L &l) { return l.SetTouchMode(42); }, {nt::TOUCH_MODE, {9}}},
    {"touch mode 0 is off", [](L &l) { return l.SetTouchMode(0); }, {nt::TOUCH_MODE, {0}}},
    {"touch mode 33 passes", [](L &l) { return l.SetTouchMode(33); }, {nt::TOUCH_MODE, {33}}},
    {"touch mode low byte", [](L &l) { return l.SetTouchMode(0x20C); }, {nt::TOUCH_MODE, {12}}},
    {"wide area any byte", [](L &l) { return l.SetWideTouchArea(7); }, {nt::WIDE_AREA, {7}}},
};
INSTANTIATE_TEST_SUITE_P(Table, PelluxArguments, ::testing::ValuesIn(kArgCases),
                         [](const ::testing::TestParamInfo<ArgCase> &info) {
                             std::string name = info.param.what;
                             // Test names may hold only letters, digits and underscores. The char
                             // goes through unsigned char because isalnum is undefined for
                             // negative values other than EOF.
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

using PelluxNt = PelluxTest;

TEST_F(PelluxNt, ReadsVersionsAndType)
{
    Use(65, 0x0325, 0x25);
    EXPECT_EQ(lib->RequestDriverVersion(), 0x0325);
    EXPECT_EQ(lib->RequestTouchType(), 65);
    EXPECT_EQ(lib->RequestFirmwareVersion(), 0x25);
    // On NT the type and the firmware each take one firmware request, with no version read,
    // because no swap check is made.
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::VERSION, {}}, {nt::FIRMWARE, {}}, {nt::FIRMWARE, {}}}));
}

TEST_F(PelluxNt, SetterWithNeedsReadsTypeThenVersionThenSends)
{
    EXPECT_EQ(lib->SetTouchMode(2), 1);
    // The first setter reads and caches the type, then reads the version, and only then sends.
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::VERSION, {}}, {nt::TOUCH_MODE, {12}}}));
    // The type is cached now; the version is read on every call.
    Forget();
    EXPECT_EQ(lib->SetWideTouchArea(1), 1);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::VERSION, {}}, {nt::WIDE_AREA, {1}}}));
}

TEST_F(PelluxNt, ResistiveFrameRefusedBeforeVersionRead)
{
    // On this family, types 5, 15 and 255 count as resistive, and infrared-only setters refuse
    // them once the type is read, without a version read.
    for (BYTE type : {BYTE(5), BYTE(15), BYTE(255)}) {
        Use(type, 0x0203);
        EXPECT_EQ(lib->SetContrast(100), 0) << int(type);
        EXPECT_EQ(lib->SetTouchMode(9), 0) << int(type);
        // One type read, then the cached type refuses without further requests.
        EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}})) << int(type);
    }
}

TEST_F(PelluxNt, InfraredBoundsAccepted)
{
    // Types 16 and 254 are the tested infrared bounds.
    for (BYTE type : {BYTE(16), BYTE(254)}) {
        Use(type, 0x0203);
        EXPECT_EQ(lib->SetIRLineTimeout(3), 1) << int(type);
    }
}

TEST_F(PelluxNt, OldDriverRefusedAfterVersionRead)
{
    // 0x0200 and below, compared as a signed word: 0x8001 is old too.
    for (WORD version : {WORD(0x0200), WORD(0x0100), WORD(0x8001)}) {
        Use(65, version);
        EXPECT_EQ(lib->SetTouchMode(2), 0) << version;
        EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::VERSION, {}}})) << version;
    }
    // 0x0201 is the first version accepted.
    Use(65, 0x0201);
    EXPECT_EQ(lib->SetTouchMode(2), 1);
}

TEST_F(PelluxNt, FailedTypeReadIsRetriedAndGoodTypeKept)
{
    // A failed read yields type 0, which counts as resistive but is not cached, so the next setter
    // reads the type again.
    ASSERT_TRUE(sim.FailRequest(nt::FIRMWARE, 1));
    EXPECT_EQ(lib->SetContrast(10), 0);  // type 0 counts as resistive
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}}));
    Forget();
    EXPECT_EQ(lib->SetContrast(10), 1);  // read again, now 65
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::CONTRAST, {10}}}));

    // Once known, the type is not read again, even when the frame changes.
    SimFrame frame = sim.Frame();
    // The setter keeps its cached 65 and so still accepts contrast, while RequestTouchType below
    // reports the new 5.
    frame.touchType = 5;
    ASSERT_TRUE(sim.SetFrame(frame));
    Forget();
    EXPECT_EQ(lib->SetContrast(11), 1);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::CONTRAST, {11}}}));
    // RequestTouchType reads afresh every time.
    EXPECT_EQ(lib->RequestTouchType(), 5);
}

TEST_F(PelluxNt, RequestTouchTypeLeavesCacheAlone)
{
    // This read does not fill the setter's cache, so SetContrast still sends its own firmware
    // request.
    EXPECT_EQ(lib->RequestTouchType(), 65);
    Forget();
    EXPECT_EQ(lib->SetContrast(1), 1);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::CONTRAST, {1}}}));
}

TEST_F(PelluxNt, FailedRequestsReturnZero)
{
    ASSERT_TRUE(sim.FailRequest(nt::BUZZER));
    EXPECT_EQ(lib->SetBuzzerLength(5), 0);
    ASSERT_TRUE(sim.FailRequest(nt::VERSION));
    EXPECT_EQ(lib->RequestDriverVersion(), 0);
    // The version request is still failing, so the touch-mode check sees an old driver.
    EXPECT_EQ(lib->SetTouchMode(9), 0);  // unreadable version counts as old
    ASSERT_TRUE(sim.FailRequest(nt::FIRMWARE));
    EXPECT_EQ(lib->RequestTouchType(), 0);
    EXPECT_EQ(lib->RequestFirmwareVersion(), 0);
}

TEST_F(PelluxNt, InfraredAdjustmentIsFiveBytes)
{
    // The infrared record is kind 1 followed by the low byte of each argument: 0x101 gives 1,
    // 0x1FE gives 0xFE, and 300 gives 0x2C.
    EXPECT_EQ(lib->SetOffsets(0x101, 2, 0x1FE, 300), 1);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::VERSION, {}},
                                         {nt::IR_OFFSETS, {1, 0x01, 2, 0xFE, 0x2C}}}));
}

TEST_F(PelluxNt, ResistiveAdjustmentIsFiveWords)
{
    Use(5, 0x0203);
    // Resistive records use words: kind 3 marks clippings, and 0x12345 is cut to its low 16 bits,
    // 0x2345.
    EXPECT_EQ(lib->SetClippings(100, 200, 4000, 0x12345), 1);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::VERSION, {}},
                                         {nt::RES_OFFSETS, Words({3, 100, 200, 4000, 0x2345})}}));
}

TEST_F(PelluxNt, UnreadableTypeTakesWordRecord)
{
    ASSERT_TRUE(sim.FailRequest(nt::FIRMWARE));
    // The failed type read gives type 0, which counts as resistive, so SetOffsets sends the word
    // record with kind 1.
    EXPECT_EQ(lib->SetOffsets(1, 2, 3, 4), 1);
    EXPECT_EQ(Sent().back(), (Call{nt::RES_OFFSETS, Words({1, 1, 2, 3, 4})}));
}

TEST_F(PelluxNt, ResetBeforeAnySetSendsNothing)
{
    EXPECT_EQ(lib->ResetOffsets(), 1);
    EXPECT_EQ(lib->ResetClippings(), 1);
    // No set has raised the flag, so each reset only reads (type and version first, then version
    // alone), sends nothing and still returns 1.
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::FIRMWARE, {}}, {nt::VERSION, {}}, {nt::VERSION, {}}}));
}

TEST_F(PelluxNt, SecondSetSendsResetFirst)
{
    Use(5, 0x0203);
    ASSERT_EQ(lib->SetOffsets(10, 20, 4000, 4010), 1);
    Forget();
    ASSERT_EQ(lib->SetOffsets(11, 21, 4001, 4011), 1);
    std::vector<Call> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    // An earlier successful set makes the next set send a reset first. For resistive frames that
    // is kind 0 with zeros and 4095 limits; infrared records use 255.
    EXPECT_EQ(sent[sent.size() - 2], (Call{nt::RES_OFFSETS, Words({0, 0, 0, 4095, 4095})}));
    EXPECT_EQ(sent.back(), (Call{nt::RES_OFFSETS, Words({1, 11, 21, 4001, 4011})}));
}

TEST_F(PelluxNt, FlagIsSharedByOffsetsAndClippings)
{
    ASSERT_EQ(lib->SetOffsets(1, 2, 250, 251), 1);
    Forget();
    ASSERT_EQ(lib->SetClippings(3, 4, 240, 241), 1);
    std::vector<Call> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    // One flag serves both offsets and clippings, so setting clippings after offsets first sends
    // the clipping reset, kind 2.
    EXPECT_EQ(sent[sent.size() - 2], (Call{nt::IR_OFFSETS, {2, 0, 0, 255, 255}}));  // clipping reset
    EXPECT_EQ(sent.back(), (Call{nt::IR_OFFSETS, {3, 3, 4, 240, 241}}));
    Forget();
    ASSERT_EQ(lib->ResetClippings(), 1);
    EXPECT_EQ(Sent().back(), (Call{nt::IR_OFFSETS, {2, 0, 0, 255, 255}}));
    Forget();
    // ResetClippings cleared the shared flag, so no infrared record may appear.
    ASSERT_EQ(lib->ResetOffsets(), 1);  // flag already clear
    for (const Call &c : Sent())
        EXPECT_NE(c.code, nt::IR_OFFSETS);
}

TEST_F(PelluxNt, FailedSetClearsFlagFailedResetKeepsIt)
{
    ASSERT_EQ(lib->SetOffsets(1, 2, 3, 4), 1);
    ASSERT_TRUE(sim.FailRequest(nt::IR_OFFSETS, 1));
    // A failed reset leaves the flag raised, so the next reset is sent again.
    EXPECT_EQ(lib->ResetOffsets(), 0);
    Forget();
    EXPECT_EQ(lib->ResetOffsets(), 1);  // still set: tried again
    EXPECT_EQ(Sent().back(), (Call{nt::IR_OFFSETS, {0, 0, 0, 255, 255}}));

    ASSERT_EQ(lib->SetOffsets(1, 2, 3, 4), 1);
    ASSERT_TRUE(sim.FailRequest(nt::IR_OFFSETS, 2));  // the reset and the set both fail
    // Here the reset fails and the set fails too, and the failed set clears the flag.
    EXPECT_EQ(lib->SetOffsets(5, 6, 7, 8), 0);
    Forget();
    EXPECT_EQ(lib->SetOffsets(5, 6, 7, 8), 1);  // flag cleared by the failed set: no reset
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::VERSION, {}}, {nt::IR_OFFSETS, {1, 5, 6, 7, 8}}}));
}

TEST_F(PelluxNt, OldDriverRefusesAdjustments)
{
    Use(65, 0x0200);
    // With driver 0x0200 both calls return 0 after at most the type and version reads.
    EXPECT_EQ(lib->SetOffsets(1, 2, 3, 4), 0);
    EXPECT_EQ(lib->ResetClippings(), 0);
    for (const Call &c : Sent())
        EXPECT_TRUE(c.code == nt::FIRMWARE || c.code == nt::VERSION) << c;
}

TEST_F(PelluxNt, OpensReadsAndWritesWithTheirShareModes)
{
    // Each call opens the device once: the setter with FILE_SHARE_WRITE and the version read with
    // FILE_SHARE_READ.
    ASSERT_EQ(lib->SetBuzzerLength(3), 1);
    ASSERT_NE(lib->RequestDriverVersion(), 0);
    std::vector<SimEntry> opens = Opens(sim.Journal());
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].device, SIM_DEV_NT);
    EXPECT_EQ(opens[0].share, DWORD(FILE_SHARE_WRITE));
    EXPECT_EQ(opens[1].share, DWORD(FILE_SHARE_READ));
}

TEST_F(PelluxNt, NoDriverMeansZeroAndNothingSent)
{
    // With every open refused, each export returns 0 and nothing reaches the journal.
    ASSERT_TRUE(sim.RefuseOpens(true));
    ExpectEveryFunctionFails();
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
