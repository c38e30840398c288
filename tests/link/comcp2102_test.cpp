/*
 * Tests `ComCP2102` against a scripted bridge installed through `ScopedBridge`, which records each
 * library call as a string. The tests pin the device search (the device count, then product
 * strings per index), the open and configuration sequence, and the cleanup after a failure. They
 * also cover how the library's read, write and flush results become true or false, and which calls
 * a closed port avoids.
 */
#include "link/comcp2102.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_bridge.h"

namespace korvo::link {
namespace {

using testsupport::ScriptedBridge;
using Calls = std::vector<std::string>;

// The product-string queries the search makes for index 0, in this exact order.
const Calls kSearchFirst = {"GetNumDevices", "GetProductString 0 3", "GetProductString 0 4",
                            "GetProductString 0 1"};
// The settings written after a successful Open, in this order; the timeout pair matches the 500 ms
// read timeout checked below.
const Calls kConfigure = {"SetBaudRate 115200", "SetLineControl 2048", "SetFlowControl 0 0 0 0 0 0",
                          "SetTimeouts 500 500"};

Calls Concat(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// `fake` is declared before `installed`, so it is built first and destroyed last, while the
// installer still refers to it.
class OpenDeviceTest : public ::testing::Test {
protected:
    ScriptedBridge fake;
    ScopedBridge installed{fake};
};

TEST_F(OpenDeviceTest, OpensAndConfiguresTheMatchingBridge) {
    fake.devices = {ScriptedBridge::Controller()};
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(fake.calls, Concat({kSearchFirst, {"Open 0"}, kConfigure}));
    EXPECT_EQ(fake.readTimeoutMs, 500u);
}

// With no devices, only the count query is made.
TEST_F(OpenDeviceTest, NoBridgeAttached) {
    ComCP2102 port;
    EXPECT_FALSE(port.OpenDevice());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(fake.calls, Calls{"GetNumDevices"});
}

// The search stops at the first match: index 1 is never queried, and only one device is opened.
TEST_F(OpenDeviceTest, OfTwoMatchesTheLowerIndexWins) {
    fake.devices = {ScriptedBridge::Controller(), ScriptedBridge::Controller()};
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    EXPECT_EQ(fake.Count("Open"), 1);
    EXPECT_EQ(fake.Count("Open 0"), 1);
    EXPECT_EQ(fake.Count("GetProductString 1"), 0);
}

// A failed Open ends the search; the second matching device is not tried.
TEST_F(OpenDeviceTest, FailedOpenEndsTheSearch) {
    fake.devices = {ScriptedBridge::Controller(), ScriptedBridge::Controller()};
    fake.Fail("Open", 0xFF);
    ComCP2102 port;
    EXPECT_FALSE(port.OpenDevice());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(fake.calls, Concat({kSearchFirst, {"Open 0"}}));
}

// Each round installs its own bridge, so calls from one round do not count in the next.
TEST_F(OpenDeviceTest, FailedQueriesEndTheSearch) {
    for (const char* call : {"GetNumDevices", "GetProductString"}) {
        SCOPED_TRACE(call);
        ScriptedBridge local;
        local.devices = {ScriptedBridge::Controller()};
        local.Fail(call, 0xFF);
        ScopedBridge scoped(local);
        ComCP2102 port;
        EXPECT_FALSE(port.OpenDevice());
        EXPECT_EQ(local.Count("Open"), 0);
    }
}

// A second `OpenDevice` on an open port returns false and makes no library call.
TEST_F(OpenDeviceTest, OpenPortStaysAsItIs) {
    fake.devices = {ScriptedBridge::Controller()};
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    fake.calls.clear();
    EXPECT_FALSE(port.OpenDevice());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(fake.calls.empty());
}

struct Mismatch {
    const char* name;
    ScriptedBridge::Device device;
};

class NearMatchTest : public OpenDeviceTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(NearMatchTest, IsNotTheController) {
    // The controller stands behind the near match, so a wrong match would open index 0.
    fake.devices = {GetParam().device, ScriptedBridge::Controller()};
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    EXPECT_EQ(fake.Count("Open 0"), 0);
    EXPECT_EQ(fake.Count("Open 1"), 1);
}

// Each near match differs from the controller's strings in one respect only: letter case, a
// trailing blank, a prefix, a capitalised id, or another product id. This shows that the strings
// are compared exactly and case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Strings, NearMatchTest,
    ::testing::Values(Mismatch{"LetterCase", {"Tamsel korvo Pelmarin", "3e9a", "e00d"}},
                      Mismatch{"TrailingBlank", {"Tamsel Korvo Pelmarin ", "3e9a", "e00d"}},
                      Mismatch{"Prefix", {"Tamsel Korvo", "3e9a", "e00d"}},
                      Mismatch{"VendorInCapitals", {"Tamsel Korvo Pelmarin", "3E9A", "e00d"}},
                      Mismatch{"OtherProduct", {"Tamsel Korvo Pelmarin", "3e9a", "e00e"}},
                      Mismatch{"ProductInCapitals", {"Tamsel Korvo Pelmarin", "3e9a", "E00D"}}),
    [](const auto& info) { return std::string(info.param.name); });

class FailedConfigurationTest : public OpenDeviceTest,
                                public ::testing::WithParamInterface<const char*> {};

// Each failing configuration step must be tried once, must be followed by a Close of the device as
// the last call, and must leave the port closed.
TEST_P(FailedConfigurationTest, ClosesTheDeviceAgain) {
    fake.devices = {ScriptedBridge::Controller()};
    fake.Fail(GetParam(), 0x04);
    ComCP2102 port;
    EXPECT_FALSE(port.OpenDevice());
    EXPECT_FALSE(port.IsOpen());
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.back(), "Close 0");
    EXPECT_EQ(fake.Count(GetParam()), 1);
    // Steps after the failed one are skipped.
    const std::string failed = GetParam();
    bool after = false;
    // `rfind(failed, 0) == 0` is a prefix test; from the failed step on, every later step in
    // `kConfigure` must have zero calls.
    for (const std::string& step : kConfigure) {
        if (after) {
            EXPECT_EQ(fake.Count(step), 0) << step;
        }
        after = after || step.rfind(failed, 0) == 0;
    }
    // This passes because the scripted failure is used up, so the new search opens and configures
    // normally.
    EXPECT_TRUE(port.OpenDevice()) << "a later open searches again";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedConfigurationTest,
                         ::testing::Values("SetBaudRate", "SetLineControl", "SetFlowControl",
                                           "SetTimeouts"),
                         [](const auto& info) { return std::string(info.param); });

// A closed port fails each I/O call without touching the library or the caller's count, but the
// time-out can still be set and read back.
TEST_F(OpenDeviceTest, ClosedPortMakesNoLibraryCall) {
    ComCP2102 port;
    std::uint8_t byte = 0;
    std::uint32_t count = 7;
    EXPECT_FALSE(port.Read(&byte, 1, &count));
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_FALSE(port.Flush());
    EXPECT_FALSE(port.Close());
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(count, 7u);
    // The time-out is the library's, so it works without an open port.
    EXPECT_TRUE(port.SetTimeout(1234));
    std::uint32_t timeout = 0;
    EXPECT_TRUE(port.GetTimeout(timeout));
    EXPECT_EQ(timeout, 1234u);
}

TEST_F(OpenDeviceTest, ReadAndWriteResults) {
    fake.devices = {ScriptedBridge::Controller()};
    ComCP2102 port;
    ASSERT_TRUE(port.OpenDevice());
    std::uint8_t byte = 0;
    std::uint32_t count = 9;
    // Read results in queue order: the timeout and pending statuses succeed with zero bytes,
    // status 0x02 fails, and status 0 delivers the queued byte.
    fake.reads = {{kBridgeReadTimeout, {}}, {kBridgeReadPending, {}}, {0x02, {0x55}}, {0, {0x42}}};
    EXPECT_TRUE(port.Read(&byte, 1, &count));
    EXPECT_EQ(count, 0u);
    count = 9;
    EXPECT_TRUE(port.Read(&byte, 1, &count));
    EXPECT_EQ(count, 0u);
    count = 9;
    EXPECT_FALSE(port.Read(&byte, 1, &count));
    EXPECT_EQ(count, 9u) << "a failed read stores no count";
    // A null count pointer is accepted.
    EXPECT_TRUE(port.Read(&byte, 1, nullptr));
    EXPECT_EQ(byte, 0x42);

    const std::uint8_t two[2] = {1, 2};
    // A write that moves fewer bytes than asked fails just as a library error does; the third
    // write succeeds once both scripted faults are used.
    fake.ShortWrite(1, 1);
    EXPECT_FALSE(port.Write(two, 2));
    fake.Fail("Write", 0x04);
    EXPECT_FALSE(port.Write(two, 2));
    EXPECT_TRUE(port.Write(two, 2));

    fake.Fail("FlushBuffers", 0x04);
    EXPECT_FALSE(port.Flush());
    EXPECT_TRUE(port.Flush());
    EXPECT_EQ(fake.calls.back(), "FlushBuffers 1 1");
}

// `Close` reports true even when the library's close fails, and a second `Close` is false. The
// reopened port is closed by the destructor, which gives two Close calls in all.
TEST_F(OpenDeviceTest, CloseAndDestructorReleaseTheDevice) {
    fake.devices = {ScriptedBridge::Controller()};
    {
        ComCP2102 port;
        ASSERT_TRUE(port.OpenDevice());
        fake.Fail("Close", 0x04);  // its result is not looked at
        EXPECT_TRUE(port.Close());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.Close());
        ASSERT_TRUE(port.OpenDevice());
    }
    EXPECT_EQ(fake.Count("Close"), 2);
}

// Opening by description queries only selector 1 per device, matches exactly ("meter" fails), and
// passes the baud rate and timeout through unchanged.
TEST_F(OpenDeviceTest, OpenByDescription) {
    fake.devices = {{"Other", "3e9a", "e00d"}, {"Meter", "10c4", "ea60"}};
    ComCP2102 port;
    ASSERT_TRUE(port.Open("Meter", 9600, 250));
    EXPECT_EQ(fake.calls, (Calls{"GetNumDevices", "GetProductString 0 1", "GetProductString 1 1",
                                 "Open 1", "SetBaudRate 9600", "SetLineControl 2048",
                                 "SetFlowControl 0 0 0 0 0 0", "SetTimeouts 250 250"}));
    ComCP2102 other;
    EXPECT_FALSE(other.Open("meter", 9600, 250));
}

// With no bridge installed, the library reports zero devices with success, and the search finds
// nothing.
TEST(NoBridgeTest, UninstalledLibraryHasNoDevices) {
    std::uint32_t count = 5;
    EXPECT_EQ(Bridge().GetNumDevices(&count), kBridgeSuccess);
    EXPECT_EQ(count, 0u);
    ComCP2102 port;
    EXPECT_FALSE(port.OpenDevice());
}

}  // namespace
}  // namespace korvo::link
