/*
 * Tests the Linux bridge through a pseudo-terminal pair. The port opens the slave end listed in an
 * injected device list. The tests read back its termios settings, exchange bytes from the master
 * end and hang the line up. Further tests drive LinuxBridge with a device list given as a
 * function, and with its default udev listing. Pseudo-terminal tests are skipped where no pair can
 * be made.
 */
#include "platform/bridge/linuxbridge.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string>

#include "link/comcp2102.h"
#include "support/pty_bridge.h"
#include "support/pty_pair.h"

namespace korvo::bridge {
namespace {

using Clock = std::chrono::steady_clock;

// Returns null instead of throwing when the pair cannot be created, so SetUp can skip.
std::unique_ptr<testsupport::PtyPair> MakePty() {
    try {
        return std::make_unique<testsupport::PtyPair>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

class TermiosTest : public ::testing::Test {
protected:
    void SetUp() override {
        pty = MakePty();
        if (!pty) {
            GTEST_SKIP() << "no pseudo-terminals on this machine";
        }
        // The controller device points at the slave path, so OpenDevice on a port opens the
        // pseudo-terminal.
        bridge = std::make_unique<testsupport::PtyBridge>(
            std::vector<DeviceInfo>{testsupport::ControllerDevice(pty->SlavePath())});
    }

    // If tcgetattr fails, that is recorded as a test failure and an all-zero struct is returned.
    termios Line() const {
        termios settings{};
        EXPECT_EQ(::tcgetattr(pty->Slave(), &settings), 0);
        return settings;
    }

    std::unique_ptr<testsupport::PtyPair> pty;
    std::unique_ptr<testsupport::PtyBridge> bridge;
};

TEST_F(TermiosTest, OpenSetsTheRawLineAndCloseRestoresTheOldOne) {
    // The line is first set to a cooked mode at 9600 baud with seven bits, parity and two stop
    // bits. Every raw setting checked below must therefore come from OpenDevice.
    termios cooked = Line();
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST;
    cooked.c_cflag = (cooked.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    ::cfsetispeed(&cooked, B9600);
    ::cfsetospeed(&cooked, B9600);
    ASSERT_EQ(::tcsetattr(pty->Slave(), TCSANOW, &cooked), 0);
    cooked = Line();  // as the driver keeps it: a pseudo-terminal forces 8 bits, no parity

    link::ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    const termios line = Line();
    EXPECT_EQ(::cfgetospeed(&line), B115200);
    EXPECT_EQ(::cfgetispeed(&line), B115200);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_iflag & (ICRNL | IXON | IXOFF), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    // With VMIN and VTIME at zero a read returns at once, so any waiting comes from the port's own
    // time-out.
    EXPECT_EQ(line.c_cc[VMIN], 0);
    EXPECT_EQ(line.c_cc[VTIME], 0);

    ASSERT_TRUE(port.Close());
    const termios restored = Line();
    EXPECT_EQ(::cfgetospeed(&restored), B9600);
    // Flags are compared with the settings as read back before opening, since the driver adjusted
    // what was set.
    EXPECT_EQ(restored.c_lflag, cooked.c_lflag);
    EXPECT_EQ(restored.c_iflag, cooked.c_iflag);
    EXPECT_EQ(restored.c_oflag, cooked.c_oflag);
    EXPECT_EQ(restored.c_cflag, cooked.c_cflag);
}

TEST_F(TermiosTest, OnlyOneOpenAtATime) {
    link::ComCP2102 first;
    link::ComCP2102 second;
    ASSERT_TRUE(first.OpenDevice());
    // The second port cannot open the line while the first holds it, and can once the first is
    // closed.
    EXPECT_FALSE(second.OpenDevice()) << "the line is taken";
    first.Close();
    EXPECT_TRUE(second.OpenDevice());
}

TEST_F(TermiosTest, BytesBothWaysAndTheTimeout) {
    link::ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    // Bytes written on the master end arrive at the port, one per read.
    ASSERT_EQ(::write(pty->Master(), "\x02\x10", 2), 2);
    std::uint8_t byte = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(port.Read(&byte, 1, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(byte, 0x02);
    ASSERT_TRUE(port.Read(&byte, 1, &count));
    EXPECT_EQ(byte, 0x10);

    const std::uint8_t out[3] = {0x02, 0x00, 0xFF};
    ASSERT_TRUE(port.Write(out, 3));
    std::uint8_t in[3] = {};
    pollfd entry{pty->Master(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 2000), 1);
    // Bytes written by the port come out of the master end unchanged; poll bounds the wait at two
    // seconds.
    ASSERT_EQ(::read(pty->Master(), in, 3), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 3), std::vector<std::uint8_t>(out, out + 3));

    // A time-out is a good read of nothing; the codec decides what it means.
    ASSERT_TRUE(port.SetTimeout(100));
    const auto start = Clock::now();
    // count starts at 5 to show that a time-out sets it to zero while Read still succeeds.
    count = 5;
    EXPECT_TRUE(port.Read(&byte, 1, &count));
    EXPECT_EQ(count, 0u);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

TEST_F(TermiosTest, AHungUpLineFailsAtOnce) {
    link::ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    ASSERT_TRUE(port.SetTimeout(5000));
    // Closing the pair hangs up the line. Despite the 5000 ms time-out, read and write fail within
    // two seconds, and closing the port still succeeds.
    pty->Close();
    const auto start = Clock::now();
    std::uint8_t byte = 0;
    std::uint32_t count = 0;
    EXPECT_FALSE(port.Read(&byte, 1, &count));
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(port.Close());
}

TEST(LinuxBridgeTest, ListsTheDevicesItIsGiven) {
    const std::string longName(300, 'x');
    // The device list comes from this function instead of udev. Its nodes do not exist, so only
    // listing, strings and time-outs can succeed.
    LinuxBridge library([&] {
        return std::vector<DeviceInfo>{{"/nonexistent/ttyUSB0", longName, "10c4", "ea60"},
                                       testsupport::ControllerDevice("/nonexistent/ttyUSB1")};
    });
    std::uint32_t count = 0;
    ASSERT_EQ(library.GetNumDevices(&count), link::kBridgeSuccess);
    EXPECT_EQ(count, 2u);
    char text[link::kBridgeStringSize];
    ASSERT_EQ(library.GetProductString(0, text, link::kBridgeDescription), link::kBridgeSuccess);
    // A string longer than the buffer is cut to kBridgeStringSize - 1 characters and terminated.
    EXPECT_EQ(std::string(text), longName.substr(0, link::kBridgeStringSize - 1));
    ASSERT_EQ(library.GetProductString(1, text, link::kBridgeVendorId), link::kBridgeSuccess);
    // The second device's ids are those ControllerDevice gives.
    EXPECT_STREQ(text, "3e9a");
    ASSERT_EQ(library.GetProductString(1, text, link::kBridgeProductId), link::kBridgeSuccess);
    EXPECT_STREQ(text, "e00d");
    // Index 2 is past the two devices, and 2 is not an accepted string selector.
    EXPECT_NE(library.GetProductString(2, text, link::kBridgeDescription), link::kBridgeSuccess);
    EXPECT_NE(library.GetProductString(0, text, 2), link::kBridgeSuccess);

    link::BridgeHandle handle = 0;
    // Opening a missing node fails and sets the handle to kInvalidHandle, overwriting its 0.
    EXPECT_NE(library.Open(1, &handle), link::kBridgeSuccess) << "no such node";
    EXPECT_EQ(handle, link::kInvalidHandle);
    std::uint8_t byte = 0;
    std::uint32_t done = 0;
    // Handle 42 was never opened, so read and write both fail.
    EXPECT_NE(library.Read(42, &byte, 1, &done), link::kBridgeSuccess);
    EXPECT_NE(library.Write(42, &byte, 1, &done), link::kBridgeSuccess);

    // Time-outs are kept and read back even though no device is open.
    ASSERT_EQ(library.SetTimeouts(1500, 2500), link::kBridgeSuccess);
    std::uint32_t readMs = 0;
    std::uint32_t writeMs = 0;
    ASSERT_EQ(library.GetTimeouts(&readMs, &writeMs), link::kBridgeSuccess);
    EXPECT_EQ(readMs, 1500u);
    EXPECT_EQ(writeMs, 2500u);
}

// Uses the real udev listing of this machine; with no devices the loop checks nothing. Each id
// must be four lowercase hex digits.
TEST(LinuxBridgeTest, UdevListsUsbTtysWithKernelIds) {
    LinuxBridge library;
    std::uint32_t count = 0;
    ASSERT_EQ(library.GetNumDevices(&count), link::kBridgeSuccess);
    const std::vector<DeviceInfo> devices = UdevDevices();
    EXPECT_EQ(count, devices.size()) << "the default library lists what udev lists";
    for (const DeviceInfo& device : devices) {
        SCOPED_TRACE(device.node);
        for (const std::string& id : {device.vendorId, device.productId}) {
            EXPECT_EQ(id.size(), 4u);
            for (const char c : id) {
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) &&
                            !std::isupper(static_cast<unsigned char>(c)));
            }
        }
    }
}

}  // namespace
}  // namespace korvo::bridge
