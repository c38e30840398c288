// The command set over a real pseudo-terminal line, with the termios bridge and the emulator.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "sample_macros.h"
#include "store/clock.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"

namespace korvo::link {
namespace {

using testsupport::ControllerEmulator;
using testsupport::Fault;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// 2024-10-27 00:59:59 UTC, the controller's 02:59:59 summer time.
constexpr std::time_t kNow = 1729990799;
// This is the expected 'T' frame under the fixed clock of kNow: the letter followed by the six
// bytes that the emulator's Clock() reports once the frame is taken.
const Bytes kTimePayload{0x54, 0x27, 0x10, 0x24, 0x02, 0x59, 0x59};
// Past this the product waited longer than its time-outs allow, even on a loaded machine.
constexpr milliseconds kSlack{1500};

// The two macros of the frame examples and a third whose 50 actions need escapes.
store::MakroTable ThreeMacros() {
    // Starts from the two example macros, so the first two frames stay those of the examples and
    // only slot 2 is added.
    store::MakroTable table = testing::TwoMacros();
    table.count = 3;
    store::Makro& third = table.macros[2];
    // Fills every action slot; the expected frame counts them as 50.
    third.actionCount = store::kMaxActions;
    for (auto& action : third.actions)
        action = {0x1B1B, 0x02, 17, 0x10, ""};  // bytes that need escapes
    return table;
}

// Wires one emulated controller to the real serial code: the emulator, a bridge that presents it
// as a device, an opened ComCP2102, and a ComProtocol that talks over that port.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            // Construction throws where the emulator cannot be set up, and the test is then
            // skipped instead of failed.
            controller = std::make_unique<ControllerEmulator>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        // The bridge must exist before OpenDevice, which has to find the emulated device.
        bridge = std::make_unique<testsupport::PtyBridge>(*controller);
        ASSERT_TRUE(port.OpenDevice());
        codec.port = &port;
    }

    // Members are destroyed in reverse order, so the codec and the port go before the bridge and
    // the emulator they talk to.
    std::unique_ptr<ControllerEmulator> controller;
    std::unique_ptr<testsupport::PtyBridge> bridge;
    ComCP2102 port;
    ComProtocol codec;
    // Pins the store's clock to kNow while the fixture lives, so SendTime sends kTimePayload.
    store::ScopedClock clock{[] { return kNow; }};
};

TEST_F(LineTest, WholeTableArrivesAsExactFrames) {
    controller->SetPaced(true);
    const store::MakroTable table = ThreeMacros();
    ASSERT_TRUE(SendTime(codec));
    // 8 << 8 shows up as the two bytes 0x08 0x00 after each macro's action count in the expected
    // frames.
    ASSERT_TRUE(TransferMacros(codec, table, 8 << 8));

    // This is slot 2's header as the frame carries it: 'D', the slot index, the fields of a macro
    // left as constructed, the count 50 and 0x08 0x00. Each action then adds five bytes.
    Bytes third{0x44, 0x02, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 50, 0x08, 0x00};
    for (int k = 0; k < store::kMaxActions; ++k)
        third.insert(third.end(), {0x1B, 0x1B, 0x02, 0x11, 0x10});
    // Requests are compared as payloads, with the action bytes that need escapes shown raw. Trace
    // of slot 0: house code 0x1B1B, address 0x1B, command 17 as 0x11, flags 0x3E, 07:30 as 0x07
    // 0x1E, input 0, one action, 0x08 0x00, then the action's 0x1B1B, 0x00, 0, 0xFF. The table
    // ends with a bare 'E'.
    const std::vector<Bytes> expected{
        kTimePayload,
        {0x44, 0x00, 0x1B, 0x1B, 0x1B, 0x11, 0x3E, 0x07, 0x1E, 0x00, 0x01, 0x08, 0x00, 0x1B, 0x1B,
         0x00, 0x00, 0xFF},
        {0x44, 0x01, 0x1B, 0x1B, 0x1B, 0xFF, 0x80, 0x00, 0x2D, 0x02, 0x01, 0x08, 0x00, 0xE4, 0xE4,
         0x1B, 0x10, 0x21},
        third,
        {0x45},
    };
    EXPECT_EQ(controller->Requests(), expected);
    // No request of the five counted as bad at the emulator.
    EXPECT_EQ(controller->BadRequests(), 0);
    EXPECT_EQ(controller->Clock(),
              (std::array<std::uint8_t, 6>{0x27, 0x10, 0x24, 0x02, 0x59, 0x59}));
}

TEST_F(LineTest, InformationOfTheController) {
    controller->SetFirmwareVersion(102);
    controller->SetClock({0x24, 0x12, 0x26, 0x08, 0x15, 0x59});
    std::uint16_t version = 0;
    std::array<std::uint8_t, 6> clock{};
    ASSERT_TRUE(QueryFirmwareVersion(codec, version));
    ASSERT_TRUE(QueryClock(codec, clock));
    EXPECT_EQ(version, 102);
    EXPECT_EQ(clock, (std::array<std::uint8_t, 6>{0x24, 0x12, 0x26, 0x08, 0x15, 0x59}));
    // Letters records one request letter per command, in order: 'F' for the version and 't' for
    // the clock.
    EXPECT_EQ(controller->Letters(), "Ft");
}

TEST_F(LineTest, LearningWaitsForTheTelegram) {
    controller->SetTelegram(0x1B1B, 0x1B, 0x31);
    controller->SetTelegramDelay(milliseconds(200));
    Clock::time_point notified{};
    Telegram telegram;
    const auto start = Clock::now();
    // The callback runs when the 'A' request is acknowledged, and the telegram comes 200 ms later.
    ASSERT_TRUE(LearnSender(
        codec, [&] { notified = Clock::now(); }, telegram));
    const auto end = Clock::now();
    EXPECT_EQ(telegram.houseCode, 0x1B1B);
    EXPECT_EQ(telegram.address, 0x1B);
    EXPECT_EQ(telegram.commandByte, 0x31);
    // LearnSender returns only after the delayed telegram has been read.
    EXPECT_GE(end - start, milliseconds(200));
    EXPECT_LT(notified - start, milliseconds(200)) << "waiting comes with the acknowledgement";
    EXPECT_EQ(controller->Letters(), "A");
}

TEST_F(LineTest, SendNowAndALateButTimelyReply) {
    // The reply to 'S' is held back 300 ms, which is far inside the per-byte time-out named below.
    controller->SetFault('S', Fault::Late);
    controller->SetLateDelay(milliseconds(300));
    const auto start = Clock::now();
    EXPECT_TRUE(SendCommandNow(codec, 0x1B1B, 0x1B, 17, 0x21)) << "within the 3000 ms per byte";
    EXPECT_GE(Clock::now() - start, milliseconds(300));
    // 0x53 is 'S', followed by house code 0x1B1B, address 0x1B, the byte 0x31 for command 17, and
    // 0x21 unchanged.
    EXPECT_EQ(controller->Requests(), (std::vector<Bytes>{{0x53, 0x1B, 0x1B, 0x1B, 0x31, 0x21}}));
}

TEST_F(LineTest, NoiseBeforeATimelyReply) {
    // Noise fills the line for 300 ms before the real reply to 'F', and the query must still
    // succeed.
    controller->SetFault('F', Fault::Noise);
    controller->SetNoiseTime(milliseconds(300));
    std::uint16_t version = 0;
    const auto start = Clock::now();
    EXPECT_TRUE(QueryFirmwareVersion(codec, version)) << "within the 3000 ms of the reply";
    EXPECT_GE(Clock::now() - start, milliseconds(300));
}

// The first device listed looks like the same bridge chip by its description and vendor and
// product ids, but OpenDevice must still open the one behind the controller.
TEST(LineDiscoveryTest, FindsTheControllerBehindAnotherBridge) {
    std::unique_ptr<ControllerEmulator> controller;
    std::unique_ptr<ControllerEmulator> other;
    try {
        controller = std::make_unique<ControllerEmulator>();
        other = std::make_unique<ControllerEmulator>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    testsupport::PtyBridge bridge(
        {{other->DevicePath(), "CP2102 USB to UART Bridge Controller", "10c4", "ea60"},
         testsupport::ControllerDevice(controller->DevicePath())});
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    ComProtocol codec;
    codec.port = &port;
    std::uint16_t version = 0;
    EXPECT_TRUE(QueryFirmwareVersion(codec, version));
    // Only the chosen device got a request letter; the other got none.
    EXPECT_EQ(controller->Letters(), "F");
    EXPECT_EQ(other->Letters(), "");
}

enum class Operation { Transfer, Information, Learning };

// One fault scenario: which request letter misbehaves and which occurrence of it (nth), which
// operation runs, and the codec status the operation must end with.
struct Misbehaviour {
    const char* name;
    char letter;
    Fault fault;
    int nth;
    Operation operation;
    std::uint8_t status;
    milliseconds waits;   // the product's time-out that this fault makes it wait
    const char* letters;  // requests the controller saw
};

class MisbehaviourTest : public LineTest, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehaviourTest, EndsTheOperationWithinItsTimeouts) {
    const Misbehaviour& m = GetParam();
    // nth = 2 with 'D' faults the second macro frame.
    controller->SetFault(m.letter, m.fault, m.nth);
    const store::MakroTable table = ThreeMacros();
    const auto start = Clock::now();
    bool result = true;
    switch (m.operation) {
        case Operation::Transfer:
            // SendTime runs first, so every transfer's letters start with 'T'.
            result = SendTime(codec) && TransferMacros(codec, table, 0);
            break;
        case Operation::Information: {
            std::uint16_t version = 0;
            std::array<std::uint8_t, 6> clock{};
            result = QueryFirmwareVersion(codec, version) && QueryClock(codec, clock);
            break;
        }
        case Operation::Learning: {
            Telegram telegram;
            result = LearnSender(codec, nullptr, telegram);
            break;
        }
    }
    const auto waited = Clock::now() - start;
    // Every scenario fails the operation, including those whose status stays kStatusOk after a
    // wrong reply letter.
    EXPECT_FALSE(result);
    EXPECT_EQ(codec.status, m.status);
    // The duration shows which time-out ended the wait: it must be at least m.waits and under
    // m.waits + kSlack, and kNoWait cases end at once.
    EXPECT_GE(waited, m.waits);
    EXPECT_LT(waited, m.waits + kSlack);
    // The letters show where the operation stopped: a fault on the second 'D' leaves "TDD", so the
    // third macro and 'E' are never sent.
    EXPECT_EQ(controller->Letters(), m.letters);

    // The caller closes; the line is free for the next command unless it is gone.
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    // A hung-up emulator leaves no line to reopen. Otherwise a fresh port must open, which shows
    // the failed operation left the device free.
    if (!controller->HungUp()) {
        ComCP2102 again;
        EXPECT_TRUE(again.OpenDevice());
    }
}

// kNoWait is for faults caught on arrival, and kEndTimeout is the wait for the reply to 'E'.
constexpr milliseconds kNoWait{0};
constexpr milliseconds kEndTimeout{500};
// What a receive allows past its time-out for the USB transfers of a real bridge.
constexpr milliseconds kUsbSlack{100};

// Each test is named after its Misbehaviour::name.
INSTANTIATE_TEST_SUITE_P(
    Faults, MisbehaviourTest,
    ::testing::Values(Misbehaviour{"SilentEnd", 'E', Fault::Silent, 1, Operation::Transfer,
                                   kStatusTimeout, kEndTimeout, "TDDDE"},
                      Misbehaviour{"NoisyEnd", 'E', Fault::Noise, 1, Operation::Transfer,
                                   kStatusTimeout, kEndTimeout + kUsbSlack, "TDDDE"},
                      Misbehaviour{"BrokenOffEnd", 'E', Fault::BreakOff, 1, Operation::Transfer,
                                   kStatusTimeout, kEndTimeout, "TDDDE"},
                      Misbehaviour{"LateEnd", 'E', Fault::Late, 1, Operation::Transfer,
                                   kStatusTimeout, kEndTimeout, "TDDDE"},
                      Misbehaviour{"WrongLetterEnd", 'E', Fault::WrongLetter, 1,
                                   Operation::Transfer, kStatusOk, kNoWait, "TDDDE"},
                      Misbehaviour{"CorruptEnd", 'E', Fault::BadChecksum, 1, Operation::Transfer,
                                   kStatusChecksum, kNoWait, "TDDDE"},
                      Misbehaviour{"TooLongEnd", 'E', Fault::TooLong, 1, Operation::Transfer,
                                   kStatusBufferFull, kNoWait, "TDDDE"},
                      Misbehaviour{"WrongLetterSecondMacro", 'D', Fault::WrongLetter, 2,
                                   Operation::Transfer, kStatusOk, kNoWait, "TDD"},
                      Misbehaviour{"HangUpSecondMacro", 'D', Fault::HangUp, 2, Operation::Transfer,
                                   kStatusPortError, kNoWait, "TDD"},
                      Misbehaviour{"WrongLetterTime", 'T', Fault::WrongLetter, 1,
                                   Operation::Transfer, kStatusOk, kNoWait, "T"},
                      Misbehaviour{"CorruptTime", 'T', Fault::BadChecksum, 1, Operation::Transfer,
                                   kStatusChecksum, kNoWait, "T"},
                      Misbehaviour{"TooLongVersion", 'F', Fault::TooLong, 1, Operation::Information,
                                   kStatusBufferFull, kNoWait, "F"},
                      Misbehaviour{"CorruptClock", 't', Fault::BadChecksum, 1,
                                   Operation::Information, kStatusChecksum, kNoWait, "Ft"},
                      Misbehaviour{"HangUpClock", 't', Fault::HangUp, 1, Operation::Information,
                                   kStatusPortError, kNoWait, "Ft"},
                      Misbehaviour{"WrongTelegram", 'a', Fault::WrongLetter, 1, Operation::Learning,
                                   kStatusOk, kNoWait, "A"},
                      Misbehaviour{"CorruptTelegram", 'a', Fault::BadChecksum, 1,
                                   Operation::Learning, kStatusChecksum, kNoWait, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply to 'E' begins 50 ms before its 500 ms time-out and comes in a byte each 12 ms,
// whole some 20 ms past the time-out and the line time of its 10 bytes.
TEST_F(LineTest, AReplyBegunInTimeMayTrickleInWithinTheUsbSlack) {
    controller->SetFault('E', Fault::Trickle);
    // The reply to 'E' starts 450 ms in and then arrives one byte each 12 ms, so ten bytes run
    // past the 500 ms time-out.
    controller->SetLateDelay(kEndTimeout - milliseconds(50));
    controller->SetTrickleGap(milliseconds(12));
    const store::MakroTable table = ThreeMacros();
    const auto start = Clock::now();
    // The transfer succeeds anyway. There is no SendTime here, so the letters start with 'D'.
    EXPECT_TRUE(TransferMacros(codec, table, 0));
    EXPECT_GE(Clock::now() - start, kEndTimeout + milliseconds(20));
    EXPECT_EQ(controller->Letters(), "DDDE");
}

}  // namespace
}  // namespace korvo::link
