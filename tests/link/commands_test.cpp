/*
 * Tests the controller commands against the scripted bridge. Each test queues framed replies, runs
 * a command through a `ComProtocol` bound to the open port, and then checks the written bytes,
 * built with `EncodeFrame`, and the recorded timeout calls. The groups cover setting the
 * controller clock in central European time under any machine time zone, BCD and the summer-time
 * rule, macro transfer with its validation, immediate sends, and queries and learning. Together
 * they check that short, corrupt and wrong replies are refused.
 */
#include "link/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "link/comcp2102.h"
#include "sample_macros.h"
#include "store/clock.h"
#include "support/scripted_bridge.h"
#include "support/wire.h"

namespace korvo::link {
namespace {

using testsupport::EncodeFrame;
using testsupport::ScriptedBridge;
using Bytes = std::vector<std::uint8_t>;

// `timegm` reads the fields as UTC whatever `TZ` holds, which the zone tests rely on; `mktime`
// would use the local zone.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

// The frames in a stream of written bytes: every unescaped 0x02 starts one.
int Frames(const Bytes& wire) {
    int frames = 0;
    for (const std::uint8_t b : wire) frames += b == 0x02 ? 1 : 0;
    return frames;
}

// `SetUp` opens the port on the controller and binds the codec to it. It then clears the recorded
// calls, so each test sees only its own. Members are destroyed in reverse order, so the port
// closes while the bridge is still installed.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.devices = {ScriptedBridge::Controller()};
        ASSERT_TRUE(port.OpenDevice());
        codec.port = &port;
        fake.calls.clear();
    }
    // `Reply` queues a well-formed frame; `ReplyWire` queues raw bytes for cut or corrupted
    // frames.
    void Reply(const Bytes& payload) { fake.QueueBytes(EncodeFrame(payload)); }
    void ReplyWire(const Bytes& wire) { fake.QueueBytes(wire); }

    ScriptedBridge fake;
    ScopedBridge installed{fake};
    ComCP2102 port;
    ComProtocol codec;
};

// --- SendTime ---------------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    std::time_t utc;
    Bytes payload;
};

// Each payload is the instant in central European time, BCD-coded. An instant one second before
// the spring change shows hour 01, and the change itself shows 03. One second before the autumn
// change shows 02, and the change shows 02 again. The Sundays a week earlier keep their usual
// offset, and the last case rolls day, month and year over.
const TimeCase kTimeCases[] = {
    {"BeforeSpringChange", Utc(2024, 3, 31, 0, 59, 59), {0x54, 0x31, 0x03, 0x24, 0x01, 0x59, 0x59}},
    {"AtSpringChange", Utc(2024, 3, 31, 1, 0, 0), {0x54, 0x31, 0x03, 0x24, 0x03, 0x00, 0x00}},
    {"NotTheLastSundayOfMarch",
     Utc(2024, 3, 24, 1, 30, 0),
     {0x54, 0x24, 0x03, 0x24, 0x02, 0x30, 0x00}},
    {"Summer", Utc(2024, 7, 15, 10, 0, 0), {0x54, 0x15, 0x07, 0x24, 0x12, 0x00, 0x00}},
    {"NotTheLastSundayOfOctober",
     Utc(2024, 10, 20, 1, 30, 0),
     {0x54, 0x20, 0x10, 0x24, 0x03, 0x30, 0x00}},
    {"BeforeAutumnChange",
     Utc(2024, 10, 27, 0, 59, 59),
     {0x54, 0x27, 0x10, 0x24, 0x02, 0x59, 0x59}},
    {"AtAutumnChange", Utc(2024, 10, 27, 1, 0, 0), {0x54, 0x27, 0x10, 0x24, 0x02, 0x00, 0x00}},
    {"NewYear", Utc(2024, 12, 31, 23, 30, 0), {0x54, 0x01, 0x01, 0x25, 0x00, 0x30, 0x00}},
};

// Machine time zones the controller clock must not depend on.
const char* const kZones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3",
                              "NZST-12NZDT,M9.5.0,M4.1.0/3"};

// Sets `TZ` for one scope and restores the old value, or unsets it, on destruction; `tzset` makes
// the C library reread it both times.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
            m_had = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

class SendTimeTest : public CommandTest,
                     public ::testing::WithParamInterface<std::tuple<TimeCase, const char*>> {};

// The clock is fixed through `ScopedClock`, so the payload depends only on the case. The second
// recorded call must set the 500 ms timeouts, and a 3000 ms timeout must be set somewhere in the
// exchange.
TEST_P(SendTimeTest, SendsCentralEuropeanTime) {
    const auto& [c, zone] = GetParam();
    ZoneGuard inZone(zone);
    store::ScopedClock clock([utc = c.utc] { return utc; });
    Reply({0x06});
    EXPECT_TRUE(SendTime(codec));
    EXPECT_EQ(fake.written, EncodeFrame(c.payload));
    EXPECT_EQ(fake.calls[1], "SetTimeouts 500 500");
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SetTimeouts 3000 3000"),
              fake.calls.end());
}

// `Combine` varies the last generator fastest, so `index % size(kZones)` is the zone's position,
// and each name stays unique.
INSTANTIATE_TEST_SUITE_P(Instants, SendTimeTest,
                         ::testing::Combine(::testing::ValuesIn(kTimeCases),
                                            ::testing::ValuesIn(kZones)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_Zone" +
                                    std::to_string(info.index % std::size(kZones));
                         });

// The full written bytes for one instant, framing included, alongside the payload-level cases.
TEST_F(CommandTest, SendTimeWireOfTheAutumnChange) {
    store::ScopedClock clock([] { return Utc(2024, 10, 27, 0, 59, 59); });
    Reply({0x06});
    EXPECT_TRUE(SendTime(codec));
    EXPECT_EQ(fake.written, (Bytes{0x02, 0x00, 0x07, 0x00, 0x54, 0x27, 0x10, 0x90, 0x24, 0x10, 0x82,
                                   0x59, 0x59, 0xE1, 0x10, 0x82}));
}

// A wrong reply letter fails with status OK, and an over-long reply fails with BufferFull. A
// closed port writes nothing.
TEST_F(CommandTest, SendTimeReplies) {
    Reply({'T'});
    EXPECT_FALSE(SendTime(codec));
    EXPECT_EQ(codec.status, kStatusOk);
    Reply({0x06, 0x06});
    EXPECT_FALSE(SendTime(codec));
    EXPECT_EQ(codec.status, kStatusBufferFull);
    port.Close();
    fake.written.clear();
    EXPECT_FALSE(SendTime(codec));
    EXPECT_TRUE(fake.written.empty());
}

// Each decimal digit goes into one nibble, e.g. 24 becomes 0x24.
TEST(BcdTest, TwoDigitsAndBack) {
    const std::pair<int, std::uint8_t> rows[] = {{0, 0x00},  {9, 0x09},  {10, 0x10},
                                                 {24, 0x24}, {59, 0x59}, {99, 0x99}};
    for (const auto& [value, bcd] : rows) {
        EXPECT_EQ(ToBcd(value), bcd) << value;
        EXPECT_EQ(FromBcd(bcd), value) << value;
    }
}

// The arguments are day, month, hour and weekday, with Sunday as 0. The checks pin the switch to
// hour 02 on the last Sunday of March and of October, including months whose last Sunday falls on
// the 25th or the 31st.
TEST(SummerTimeTest, RuleAtTheChanges) {
    EXPECT_TRUE(IsSummerTime(1, 4, 0, 1));
    EXPECT_TRUE(IsSummerTime(30, 9, 23, 1));
    EXPECT_FALSE(IsSummerTime(15, 11, 12, 5));
    EXPECT_FALSE(IsSummerTime(31, 3, 1, 0));  // last Sunday of March before 02:00
    EXPECT_TRUE(IsSummerTime(31, 3, 2, 0));
    EXPECT_TRUE(IsSummerTime(26, 3, 0, 1));    // Monday after a last Sunday on the 25th
    EXPECT_FALSE(IsSummerTime(30, 3, 12, 6));  // Saturday before a last Sunday on the 31st
    EXPECT_TRUE(IsSummerTime(27, 10, 1, 0));
    EXPECT_FALSE(IsSummerTime(27, 10, 2, 0));
    EXPECT_FALSE(IsSummerTime(31, 10, 0, 4));
}

// --- TransferMacros ---------------------------------------------------------------------------

using testing::TwoMacros;

// With a count of one, a single macro frame goes out, then 'D' is awaited and the 'E' frame
// follows. The last argument shows up in the frame high byte first (0x08 0x00).
TEST_F(CommandTest, TransferSendsEachMacroThenTheEnd) {
    store::MakroTable table = TwoMacros();
    table.count = 1;
    Reply({'D'});
    Reply({'E'});
    EXPECT_TRUE(TransferMacros(codec, table, 8 << 8));
    Bytes expected{0x02, 0x00, 0x12, 0x00, 0x44, 0x00, 0x1B, 0x1B, 0x1B, 0x11, 0x3E, 0x07,
                   0x1E, 0x00, 0x01, 0x08, 0x00, 0x1B, 0x1B, 0x00, 0x00, 0xFF, 0x9A, 0xE0};
    const Bytes end = EncodeFrame({'E'});
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(fake.written, expected);
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SetTimeouts 3000 3000"),
              fake.calls.end());
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SetTimeouts 10000 10000"),
              fake.calls.end());
}

// Slot 1's frame must follow slot 0's directly; it is compared at the offset just past the first
// frame.
TEST_F(CommandTest, TransferFrameOfSlotOne) {
    store::MakroTable table = TwoMacros();
    Reply({'D'});
    Reply({'D'});
    Reply({'E'});
    EXPECT_TRUE(TransferMacros(codec, table, 7 << 8));
    const Bytes slotOne{0x02, 0x00, 0x12, 0x00, 0x44, 0x01, 0x1B, 0x1B, 0x1B,
                        0xFF, 0x80, 0x00, 0x2D, 0x10, 0x82, 0x01, 0x07, 0x00,
                        0xE4, 0xE4, 0x1B, 0x10, 0x90, 0x21, 0x30, 0xA7};
    const Bytes first = EncodeFrame({0x44, 0x00, 0x1B, 0x1B, 0x1B, 0x11, 0x3E, 0x07, 0x1E, 0x00,
                                     0x01, 0x07, 0x00, 0x1B, 0x1B, 0x00, 0x00, 0xFF});
    ASSERT_GT(fake.written.size(), first.size() + slotOne.size());
    EXPECT_EQ(Bytes(fake.written.begin() + first.size(),
                    fake.written.begin() + first.size() + slotOne.size()),
              slotOne);
}

// The second reply is not 'D', so after two frames neither the third macro nor the end frame is
// sent.
TEST_F(CommandTest, TransferStopsAtTheFirstFailure) {
    store::MakroTable table = TwoMacros();
    table.count = 3;
    table.macros[2] = table.macros[0];
    Reply({'D'});
    Reply({'X'});
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    EXPECT_EQ(Frames(fake.written), 2) << "neither the third macro nor 'E'";
}

// Each bad table is refused before any byte is written: no macros, too many actions, a trigger
// command above `kNoTriggerCommand`, action command 31 or `kNoTriggerCommand`, and input 7. The
// last case is a valid table on a closed port.
TEST_F(CommandTest, TransferOfNothingSendsNothing) {
    store::MakroTable table = TwoMacros();
    table.count = 0;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    table.count = 2;
    table.macros[1].actionCount = store::kMaxActions + 1;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    table.macros[1].actionCount = 1;
    table.macros[1].command = store::kNoTriggerCommand + 1;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    table.macros[1].command = 0;
    table.macros[1].actions[0].command = 31;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    // An action takes no "nicht verwendet": its code would go out as 0xDF.
    table.macros[1].actions[0].command = store::kNoTriggerCommand;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    table.macros[1].actions[0].command = 0;
    table.macros[1].input = 7;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    table.macros[1].input = 2;
    port.Close();
    table.macros[1].actions[0].command = 0;
    EXPECT_FALSE(TransferMacros(codec, table, 0));
    EXPECT_TRUE(fake.written.empty());
}

// Every action goes out as five bytes (house code high then low, address, command, time byte)
// after a 13-byte header, so 13 + 50 × 5 = 263, the longest payload.
TEST_F(CommandTest, FullMacroFillsTheLongestPayload) {
    store::MakroTable table;
    table.count = 1;
    table.macros[0].actionCount = store::kMaxActions;
    for (auto& action : table.macros[0].actions) action = {0xE4E4, 0x1B, 17, 0x21, ""};
    Reply({'D'});
    Reply({'E'});
    ASSERT_TRUE(TransferMacros(codec, table, 0x0800));
    Bytes payload{0x44, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 50, 0x08, 0x00};
    for (int k = 0; k < store::kMaxActions; ++k)
        payload.insert(payload.end(), {0xE4, 0xE4, 0x1B, 0x11, 0x21});
    ASSERT_EQ(payload.size(), 263u);
    Bytes expected = EncodeFrame(payload);
    const Bytes end = EncodeFrame({'E'});
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(fake.written, expected);
}

// --- SendCommandNow ---------------------------------------------------------------------------

struct SendNowCase {
    std::uint8_t command;
    std::uint8_t timeByte;
    Bytes payload;
};

class SendCommandNowTest : public CommandTest, public ::testing::WithParamInterface<SendNowCase> {};

// A non-zero time byte adds 0x20 to the command byte: 17 with 0x21 sends 0x31, 0 with 0xFF sends
// 0x20, and a zero time byte sends the command unchanged.
TEST_P(SendCommandNowTest, SetsTheTimeBitUnlessImmediate) {
    const SendNowCase& c = GetParam();
    Reply({'S'});
    EXPECT_TRUE(SendCommandNow(codec, 0x1B1B, 0x1B, c.command, c.timeByte));
    EXPECT_EQ(fake.written, EncodeFrame(c.payload));
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, SendCommandNowTest,
    ::testing::Values(SendNowCase{17, 0x21, {0x53, 0x1B, 0x1B, 0x1B, 0x31, 0x21}},
                      SendNowCase{0, 0xFF, {0x53, 0x1B, 0x1B, 0x1B, 0x20, 0xFF}},
                      SendNowCase{0, 0x00, {0x53, 0x1B, 0x1B, 0x1B, 0x00, 0x00}},
                      SendNowCase{17, 0x00, {0x53, 0x1B, 0x1B, 0x1B, 0x11, 0x00}}),
    [](const ::testing::TestParamInfo<SendNowCase>& info) {
        // The name joins the command and the time byte in hex, so every case gets a distinct name.
        char name[32];
        std::snprintf(name, sizeof name, "Command%d_TimeByte%02X", info.param.command,
                      info.param.timeByte);
        return std::string(name);
    });

// A lowercase reply fails, and a reply with extra bytes fails with BufferFull. Commands 31 and
// `kNoTriggerCommand` are refused before anything is written.
TEST_F(CommandTest, SendCommandNowReplies) {
    Reply({'s'});
    EXPECT_FALSE(SendCommandNow(codec, 0x1B1B, 0x1B, 17, 0x21));
    Reply({'S', 1, 2, 3, 4});
    EXPECT_FALSE(SendCommandNow(codec, 0x1B1B, 0x1B, 17, 0x21));
    EXPECT_EQ(codec.status, kStatusBufferFull);
    fake.written.clear();
    EXPECT_FALSE(SendCommandNow(codec, 0x1B1B, 0x1B, 31, 0x21));
    EXPECT_FALSE(SendCommandNow(codec, 0x1B1B, 0x1B, store::kNoTriggerCommand, 0x21));
    EXPECT_TRUE(fake.written.empty());
}

// --- Queries and learning ---------------------------------------------------------------------

TEST_F(CommandTest, FirmwareVersion) {
    // The version is read high byte first: 0x00, 0x66 gives 102.
    Reply({0x46, 0x00, 0x66});
    std::uint16_t version = 0;
    EXPECT_TRUE(QueryFirmwareVersion(codec, version));
    EXPECT_EQ(version, 102);
    EXPECT_EQ(fake.written, EncodeFrame({'F'}));
}

// The six clock bytes are copied as they arrive, without BCD conversion.
TEST_F(CommandTest, ClockReadWhole) {
    Reply({'t', 0x24, 0x12, 0x26, 0x08, 0x15, 0x59});
    std::array<std::uint8_t, 6> clock{};
    EXPECT_TRUE(QueryClock(codec, clock));
    EXPECT_EQ(clock, (std::array<std::uint8_t, 6>{0x24, 0x12, 0x26, 0x08, 0x15, 0x59}));
}

// A frame cut after eight bytes times out, and the frame built with the extra argument 1 fails
// with a checksum status. Neither changes the output array.
TEST_F(CommandTest, ClockRefusedWhenBrokenOffOrCorrupt) {
    const Bytes whole = EncodeFrame({'t', 0x24, 0x12, 0x26, 0x08, 0x15, 0x59});
    std::array<std::uint8_t, 6> clock{};
    ReplyWire(Bytes(whole.begin(), whole.begin() + 8));
    EXPECT_FALSE(QueryClock(codec, clock));
    EXPECT_EQ(codec.status, kStatusTimeout);
    ReplyWire(EncodeFrame({'t', 0x24, 0x12, 0x26, 0x08, 0x15, 0x59}, 1));
    EXPECT_FALSE(QueryClock(codec, clock));
    EXPECT_EQ(codec.status, kStatusChecksum);
    EXPECT_EQ(clock, (std::array<std::uint8_t, 6>{}));
}

// After the 'A' acknowledgement, the wait callback runs once before the telegram is read, and
// nothing more is written.
TEST_F(CommandTest, LearnReadsTheTelegram) {
    Reply({'A'});
    Reply({0x61, 0x1B, 0x1B, 0x1B, 0x31});
    int waited = 0;
    Telegram telegram;
    EXPECT_TRUE(LearnSender(
        codec, [&] { ++waited; }, telegram));
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(telegram.houseCode, 0x1B1B);
    EXPECT_EQ(telegram.address, 0x1B);
    EXPECT_EQ(telegram.commandByte, 0x31);
    EXPECT_EQ(fake.written, EncodeFrame({'A'})) << "nothing is sent for the telegram";
}

// With no telegram, the wait still runs once, a 15000 ms timeout is set, and the status ends as
// timeout.
TEST_F(CommandTest, LearnWithoutTelegramWaitsItsTimeout) {
    Reply({'A'});
    int waited = 0;
    Telegram telegram;
    EXPECT_FALSE(LearnSender(
        codec, [&] { ++waited; }, telegram));
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(codec.status, kStatusTimeout);
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "SetTimeouts 15000 15000"),
              fake.calls.end());
}

// A refused acknowledgement returns before the wait callback is called.
TEST_F(CommandTest, LearnRefusedAcknowledgement) {
    Reply({'a'});
    int waited = 0;
    Telegram telegram;
    EXPECT_FALSE(LearnSender(
        codec, [&] { ++waited; }, telegram));
    EXPECT_EQ(waited, 0);
}

// Replies shorter than the fields an operation reads are refused, not read past their payload.
TEST_F(CommandTest, ShortRepliesAreRefused) {
    // Refused replies leave each output as it was, checked here by the sentinel values.
    std::uint16_t version = 0x7777;
    Reply({'F'});
    EXPECT_FALSE(QueryFirmwareVersion(codec, version));
    Reply({'F', 0x01});
    EXPECT_FALSE(QueryFirmwareVersion(codec, version));
    EXPECT_EQ(version, 0x7777);

    std::array<std::uint8_t, 6> clock{};
    Reply({'t', 0x24, 0x12, 0x26, 0x08, 0x15});
    EXPECT_FALSE(QueryClock(codec, clock));
    EXPECT_EQ(clock, (std::array<std::uint8_t, 6>{}));

    Telegram telegram{0x1111, 0x22, 0x33};
    Reply({'A'});
    Reply({'a', 0x1B, 0x1B, 0x1B});
    EXPECT_FALSE(LearnSender(codec, nullptr, telegram));
    EXPECT_EQ(telegram.houseCode, 0x1111);

    // Longer replies, within the capacity, are read as far as the fields go.
    Reply({'F', 0x00, 0x66, 0x99});
    EXPECT_TRUE(QueryFirmwareVersion(codec, version));
    EXPECT_EQ(version, 102);
}

}  // namespace
}  // namespace korvo::link
