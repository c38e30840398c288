/*
 * Tests the frame codec against a scripted bridge that records every call it gets and answers
 * reads from a script. Sent frames are compared byte for byte with hand-built wire images. Each
 * image is a start byte, a zero byte, a 16-bit length and the payload, then a checksum; length and
 * checksum go low byte first. After the start, every 0x02 or 0x10 goes out as 0x10 followed by the
 * byte with bit 7 set. Received frames are checked for the bytes stored, the status, the printed
 * trace, the capacity limit and the time-outs. Each frame gets its own time-out, and 500 ms is put
 * back afterwards.
 */
#include "link/comprotocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/comcp2102.h"
#include "support/scripted_bridge.h"
#include "support/wire.h"

namespace korvo::link {
namespace {

using testsupport::ScriptedBridge;
using Bytes = std::vector<std::uint8_t>;

class CodecTest : public ::testing::Test {
protected:
    // The bridge is installed before the port opens the controller device. The calls made while
    // opening are then cleared, so each test sees only what the codec asks of the bridge.
    void SetUp() override {
        fake.devices = {ScriptedBridge::Controller()};
        ASSERT_TRUE(port.OpenDevice());
        fake.calls.clear();
        codec.port = &port;
    }

    // Every byte must be a write of its own.
    void ExpectSingleByteWrites() const {
        EXPECT_EQ(fake.Count("Write 1"), static_cast<int>(fake.written.size()));
        EXPECT_EQ(fake.Count("Write"), fake.Count("Write 1"));
    }

    ScriptedBridge fake;
    // Members are built in declaration order: the scripted bridge, then the object installing it,
    // then the port that uses it. They are destroyed the other way round.
    ScopedBridge installed{fake};
    ComCP2102 port;
    ComProtocol codec;
};

struct SendCase {
    const char* name;
    Bytes payload;
    Bytes wire;
};

class SendFrameTest : public CodecTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendFrameTest, WritesTheFrameByteForByte) {
    const SendCase& c = GetParam();
    EXPECT_TRUE(
        codec.SendFrame(c.payload.data(), static_cast<std::uint16_t>(c.payload.size()), 3000));
    EXPECT_EQ(codec.status, kStatusOk);
    EXPECT_EQ(fake.written, c.wire);
    ExpectSingleByteWrites();
    // The frame's own time-out, then the saved one put back.
    ASSERT_GE(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[0], "GetTimeouts");
    EXPECT_EQ(fake.calls[1], "SetTimeouts 3000 3000");
    EXPECT_EQ(fake.calls.back(), "SetTimeouts 500 500");
}

// In "F" the frame 02 00 01 00 46 has checksum 0x5973, sent as 73 59. In "EscapedPayload" each
// 0x02 of the payload goes out as 10 82, and the checksum 0x896A goes out as 6A 89. In
// "EscapedChecksum" the low checksum byte 0x10 goes out as 10 90.
INSTANTIATE_TEST_SUITE_P(
    Frames, SendFrameTest,
    ::testing::Values(
        SendCase{"F", {0x46}, {0x02, 0x00, 0x01, 0x00, 0x46, 0x73, 0x59}},
        SendCase{"EscapedPayload",
                 {0x54, 0x02, 0x02, 0x24, 0x13, 0x45, 0x00},
                 {0x02, 0x00, 0x07, 0x00, 0x54, 0x10, 0x82, 0x10, 0x82, 0x24, 0x13, 0x45, 0x00,
                  0x6A, 0x89}},
        SendCase{"EscapedChecksum", {0x56}, {0x02, 0x00, 0x01, 0x00, 0x56, 0x10, 0x90, 0xD9}},
        SendCase{"EscapedLength", Bytes(0x10, 0x41),
                 [] {
                     // The 16-byte payload makes the low length byte 0x10, so the length is sent
                     // as 10 90 00. The checksum is then taken over these escaped bytes, just as
                     // they go on the line.
                     Bytes wire{0x02, 0x00, 0x10, 0x90, 0x00};
                     wire.insert(wire.end(), 0x10, 0x41);
                     const std::uint16_t c = testsupport::WireChecksum(wire);
                     // Checksum bytes go out low byte first and are escaped like any other byte
                     // after the start.
                     for (const std::uint8_t b : {static_cast<std::uint8_t>(c & 0xFF),
                                                  static_cast<std::uint8_t>(c >> 8)}) {
                         if (b == 0x02 || b == 0x10) {
                             wire.push_back(0x10);
                             wire.push_back(b | 0x80);
                         } else {
                             wire.push_back(b);
                         }
                     }
                     return wire;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecTest, UpdateCrcMatchesTheCommonCrc) {
    // The register over the wire bytes plus two zero bytes equals CRC-16/0x8005 from 0x800D.
    const Bytes wire{0x02, 0x00, 0x07, 0x00, 0x54, 0x10, 0x82, 0x10, 0x82, 0x24, 0x13, 0x45, 0x00};
    // The test sets the start value itself, feeds one byte per call and reads the result straight
    // from crc.
    codec.crc = 0xFFFF;
    for (const std::uint8_t b : wire) codec.UpdateCrc(b);
    codec.UpdateCrc(0);
    codec.UpdateCrc(0);
    // 0x896A is the checksum the EscapedPayload case sends as 6A 89.
    EXPECT_EQ(codec.crc, 0x896A);
    EXPECT_EQ(codec.crc, testsupport::WireChecksum(wire));
}

TEST_F(CodecTest, SendFailures) {
    const std::uint8_t payload = 0x46;
    // The start, the zero byte and the two length bytes take the first four writes, so the failing
    // fifth write is the payload byte.
    fake.Fail("Write", 0x04, 5);  // the payload byte
    EXPECT_FALSE(codec.SendFrame(&payload, 1, 500));
    EXPECT_EQ(codec.status, kStatusPortError);
    EXPECT_EQ(fake.written, (Bytes{0x02, 0x00, 0x01, 0x00}));
    EXPECT_EQ(fake.calls.back(), "Write 1") << "a failed step returns at once";

    // A failed read of the saved time-outs also ends the send as a port error.
    fake.Fail("GetTimeouts", 0x04);
    EXPECT_FALSE(codec.SendFrame(&payload, 1, 500));
    EXPECT_EQ(codec.status, kStatusPortError);
    fake.Fail("SetTimeouts", 0x04);
    fake.written.clear();
    EXPECT_FALSE(codec.SendFrame(&payload, 1, 500));
    EXPECT_EQ(codec.status, kStatusPortError);
    // When setting the frame's own time-out fails, no byte reaches the line.
    EXPECT_TRUE(fake.written.empty());

    fake.ShortWrite(5, 0);  // the escape byte of 0x10 is taken by nobody
    const std::uint8_t escaped = 0x10;
    fake.written.clear();
    // The byte 0x10 must go out as the pair 10 90. The fifth write, the first byte of that pair,
    // is accepted with zero bytes, and a short write counts as a port error just like a failed
    // one.
    EXPECT_FALSE(codec.SendFrame(&escaped, 1, 500));
    EXPECT_EQ(codec.status, kStatusPortError);
}

TEST_F(CodecTest, WithoutAnOpenPortNothingHappens) {
    std::uint8_t buffer[8] = {};
    std::uint32_t count = 3;
    // A codec whose port pointer was never set fails both ways with kStatusNoPort.
    ComProtocol detached;
    EXPECT_FALSE(detached.SendFrame(buffer, 1, 500));
    EXPECT_EQ(detached.status, kStatusNoPort);
    EXPECT_FALSE(detached.ReceiveFrame(buffer, 8, count, 500));
    EXPECT_EQ(detached.status, kStatusNoPort);

    // The port is closed while codec.port still points at it. The calls are cleared after Close,
    // so only the codec's own calls are counted.
    port.Close();
    fake.calls.clear();
    EXPECT_FALSE(codec.SendFrame(buffer, 1, 500));
    EXPECT_EQ(codec.status, kStatusPortClosed);
    EXPECT_FALSE(codec.ReceiveFrame(buffer, 8, count, 500));
    EXPECT_EQ(codec.status, kStatusPortClosed);
    EXPECT_TRUE(fake.calls.empty()) << "no write, no read, no time-out call";
}

// Holds one receive scenario: the read steps the bridge answers with and the capacity handed to
// ReceiveFrame. It also holds what the call must return, leave in status, store and print.
struct ReceiveCase {
    const char* name;
    std::vector<ScriptedBridge::ReadStep> reads;
    std::uint32_t capacity;
    bool result;
    std::uint8_t status;
    Bytes stored;  // the buffer's first bytes after the call
    std::string trace;
};

// Wraps each byte into a successful one-byte read step.
std::vector<ScriptedBridge::ReadStep> Steps(const Bytes& bytes) {
    std::vector<ScriptedBridge::ReadStep> steps;
    for (const std::uint8_t b : bytes) steps.push_back({kBridgeSuccess, {b}});
    return steps;
}

// Appends one final step, such as a failed or pending read, after the byte steps.
std::vector<ScriptedBridge::ReadStep> Then(std::vector<ScriptedBridge::ReadStep> steps,
                                           ScriptedBridge::ReadStep last) {
    steps.push_back(std::move(last));
    return steps;
}

// 02 00 01 00 02 with its checksum: an unescaped start byte as payload.
Bytes RawStartInPayload() {
    // The checksum covers the five bytes as they stand, so success requires the second 0x02 to be
    // taken as data.
    Bytes wire{0x02, 0x00, 0x01, 0x00, 0x02};
    const std::uint16_t c = testsupport::WireChecksum(wire);
    wire.push_back(static_cast<std::uint8_t>(c & 0xFF));
    wire.push_back(static_cast<std::uint8_t>(c >> 8));
    return wire;
}

class ReceiveFrameTest : public CodecTest, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveFrameTest, StoresStatusAndTrace) {
    const ReceiveCase& c = GetParam();
    fake.reads.assign(c.reads.begin(), c.reads.end());
    // Eight guard bytes of 0xEE sit past the capacity, so any store beyond it shows at
    // buffer[capacity].
    Bytes buffer(c.capacity + 8, 0xEE);
    // count starts at 99, above every capacity used. The check against the capacity therefore also
    // proves the call sets count when it fails.
    std::uint32_t count = 99;
    ::testing::internal::CaptureStdout();
    const bool result = codec.ReceiveFrame(buffer.data(), c.capacity, count, 3000);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(codec.status, c.status);
    EXPECT_EQ(trace, c.trace);
    EXPECT_LE(count, c.capacity);
    // Stored bytes begin after the start byte and are unescaped. On success, count is exactly
    // their number.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.stored.size()), c.stored);
    if (c.result) {
        EXPECT_EQ(count, c.stored.size());
    }
    EXPECT_EQ(buffer[c.capacity], 0xEE) << "stored past the capacity";
    EXPECT_EQ(fake.calls.front(), "GetTimeouts");
    EXPECT_EQ(fake.calls[1], "SetTimeouts 3000 3000");
    // Every case, failing ones included, ends by putting the 500 ms time-out back.
    EXPECT_EQ(fake.calls.back(), "SetTimeouts 500 500");
    // Reads, like writes, go one byte per call.
    EXPECT_EQ(fake.Count("Read"), fake.Count("Read 1"));
}

// In "WrongChecksum" the bytes F0 D9 arrive while the frame gives 0xD8F0, which the trace prints.
// "EscapedLengthAndZeroChecksum" stores the pair 10 82 as 02. "CapacityReached" has seven bytes
// after the start but only six places. A failed read ends as a time-out before any byte, and as a
// port error after one. A frame of length zero is not taken as complete, so it runs to a time-out
// or fills the buffer. A pending read still hands over its byte.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReceiveFrameTest,
    ::testing::
        Values(ReceiveCase{"SkipsNoiseBeforeTheStart",
                           Steps({0x55, 0xAA, 0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8}),
                           6,
                           true,
                           kStatusOk,
                           {0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8},
                           "Empfangen 1\n0x06 \n"},
               ReceiveCase{"WrongChecksum",
                           Steps({0x55, 0xAA, 0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD9}),
                           6,
                           false,
                           kStatusChecksum,
                           {0x00, 0x01, 0x00, 0x06, 0xF0, 0xD9},
                           "Checksumme fehlerhaft: 0xf0 0xd9 -> 0xd8f0\n"},
               ReceiveCase{"EscapedLengthAndZeroChecksum",
                           Steps({0x02, 0x00, 0x10, 0x82, 0x00, 0xD5, 0xBA, 0x00, 0x00}),
                           7,
                           true,
                           kStatusOk,
                           {0x00, 0x02, 0x00, 0xD5, 0xBA, 0x00, 0x00},
                           "Empfangen 2\n0xd5 0xba \n"},
               ReceiveCase{"CapacityReached",
                           Steps({0x02, 0x00, 0x02, 0x00, 0xD5, 0xBA, 0x00, 0x00}),
                           6,
                           false,
                           kStatusBufferFull,
                           {0x00, 0x02, 0x00, 0xD5, 0xBA, 0x00},
                           ""},
               ReceiveCase{"ZeroCapacity",
                           Steps({0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8}),
                           0,
                           false,
                           kStatusBufferFull,
                           {},
                           ""},
               ReceiveCase{"NoByte", {}, 6, false, kStatusTimeout, {}, ""},
               ReceiveCase{"BrokenOff",
                           Steps({0x02, 0x00, 0x01, 0x00}),
                           6,
                           false,
                           kStatusTimeout,
                           {0x00, 0x01, 0x00},
                           ""},
               ReceiveCase{"FirstReadFails", {{0x02, {}}}, 6, false, kStatusTimeout, {}, ""},
               ReceiveCase{"ReadFailsAfterBytes",
                           Then(Steps({0x02, 0x00, 0x01}), {0x02, {}}),
                           6,
                           false,
                           kStatusPortError,
                           {0x00, 0x01},
                           ""},
               ReceiveCase{"EmptyPayloadNeverCompletes",
                           Steps({0x02, 0x00, 0x00, 0x00, 0xDB, 0xA8}),
                           9,
                           false,
                           kStatusTimeout,
                           {0x00, 0x00, 0x00, 0xDB, 0xA8},
                           ""},
               ReceiveCase{"EmptyPayloadFillsTheBuffer",
                           Steps({0x02, 0x00, 0x00, 0x00, 0xDB, 0xA8}),
                           5,
                           false,
                           kStatusBufferFull,
                           {0x00, 0x00, 0x00, 0xDB, 0xA8},
                           ""},
               ReceiveCase{"RawStartByteIsData", Steps(RawStartInPayload()), 6, true, kStatusOk,
                           [] {
                               // The expected bytes are the wire image without its start byte, the
                               // raw 0x02 payload included.
                               const Bytes wire = RawStartInPayload();
                               return Bytes(wire.begin() + 1, wire.end());
                           }(),
                           "Empfangen 1\n0x02 \n"},
               ReceiveCase{"PendingReadsCountAsSuccess",
                           Then(Steps({0x02, 0x00, 0x01, 0x00}), {kBridgeReadPending, {0x06}}),
                           6,
                           false,
                           kStatusTimeout,
                           {0x00, 0x01, 0x00, 0x06},
                           ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The nine queued bytes hold a seven-byte frame and two more. Two steps left over show that
// reading stops right after the checksum.
TEST_F(CodecTest, BytesBehindAFrameAreLeftForTheNext) {
    fake.QueueBytes({0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8, 0x02, 0x00});
    std::uint8_t buffer[6];
    std::uint32_t count = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(codec.ReceiveFrame(buffer, 6, count, 500));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.reads.size(), 2u);
}

// The bridge would report 7000 ms, but its time-out read fails. The codec still tries to receive
// and ends with a time-out, since no byte comes. It then puts back 500 ms, not a value it could
// not read.
TEST_F(CodecTest, UnreadableTimeoutIsPutBackAsTheOpeningOne) {
    fake.readTimeoutMs = 7000;
    fake.Fail("GetTimeouts", 0x04);
    std::uint8_t buffer[6];
    std::uint32_t count = 0;
    EXPECT_FALSE(codec.ReceiveFrame(buffer, 6, count, 3000));
    EXPECT_EQ(codec.status, kStatusTimeout);
    EXPECT_EQ(fake.calls.back(), "SetTimeouts 500 500");
}

// Two noise bytes with no start byte leave count at zero, not at the value it came in with.
TEST_F(CodecTest, CountStartsAtZeroWhenNoFrameCame) {
    fake.QueueBytes({0x55, 0xAA});
    std::uint8_t buffer[6];
    std::uint32_t count = 42;
    EXPECT_FALSE(codec.ReceiveFrame(buffer, 6, count, 500));
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace korvo::link
