#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "link/bridgelibrary.h"

namespace korvo::testsupport {

// A bridge library whose every answer a test scripts call by call, and which logs each call.
//
//   testsupport::ScriptedBridge fake;
//   fake.devices = {testsupport::ScriptedBridge::Controller()};
//   fake.QueueBytes({0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8});
//   link::ScopedBridge installed(fake);
//   ... product code ...
//   fake.calls    // e.g. "GetNumDevices", "GetProductString 0 3", "Open 0", "SetTimeouts 500 500"
//   fake.written  // every byte written, in order
//
// A read with an empty script times out at once: result 3 with no byte.
class ScriptedBridge : public link::BridgeLibrary {
public:
    struct Device {
        std::string description;
        std::string vendorId;
        std::string productId;
    };
    struct ReadStep {
        int result = link::kBridgeSuccess;
        std::vector<std::uint8_t> bytes;  // returned by this one call
    };

    // A device with the controller's three identification strings.
    static Device Controller();

    std::vector<Device> devices;
    std::deque<ReadStep> reads;
    std::vector<std::uint8_t> written;
    std::vector<std::string> calls;
    std::uint32_t readTimeoutMs = 0;
    std::uint32_t writeTimeoutMs = 0;

    // Result of the nth call from now of a library function by name ("Open", "SetBaudRate",
    // ...); calls without a scripted result succeed.
    void Fail(const std::string& call, int result, int nth = 1);
    // One read step per byte, each with result `result`.
    void QueueBytes(const std::vector<std::uint8_t>& bytes, int result = link::kBridgeSuccess);
    // The nth write call from now reports success but takes only `accepted` bytes.
    void ShortWrite(int nth, std::uint32_t accepted);
    // Calls whose log entry begins with `prefix`.
    int Count(const std::string& prefix) const;

    int GetNumDevices(std::uint32_t* count) override;
    int GetProductString(std::uint32_t index, char* buffer, int option) override;
    int Open(std::uint32_t index, link::BridgeHandle* handle) override;
    int Close(link::BridgeHandle handle) override;
    int Read(link::BridgeHandle handle, void* buffer, std::uint32_t length,
             std::uint32_t* read) override;
    int Write(link::BridgeHandle handle, const void* buffer, std::uint32_t length,
              std::uint32_t* written) override;
    int FlushBuffers(link::BridgeHandle handle, std::uint8_t transmit,
                     std::uint8_t receive) override;
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int GetTimeouts(std::uint32_t* readMs, std::uint32_t* writeMs) override;
    int SetBaudRate(link::BridgeHandle handle, std::uint32_t baudRate) override;
    int SetLineControl(link::BridgeHandle handle, std::uint16_t lineControl) override;
    int SetFlowControl(link::BridgeHandle handle, std::uint8_t ctsMask, std::uint8_t rtsMask,
                       std::uint8_t dtrMask, std::uint8_t dsrMask, std::uint8_t dcdMask,
                       bool xonXoff) override;

private:
    int Result(const std::string& call);

    std::map<std::string, std::map<int, int>> m_failures;  // call -> nth -> result
    std::map<std::string, int> m_made;
    std::map<int, std::uint32_t> m_shortWrites;
};

}  // namespace korvo::testsupport
