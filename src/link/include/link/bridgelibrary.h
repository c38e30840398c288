#pragma once

#include <cstdint>

#include "base/scopedoverride.h"

namespace korvo::link {

// The device handle of the bridge library; -1 is the invalid handle.
using BridgeHandle = std::intptr_t;
inline constexpr BridgeHandle kInvalidHandle = -1;

// Result codes: 0 success; a read also succeeds with 3 or 13. Anything else is a failure.
inline constexpr int kBridgeSuccess = 0;
inline constexpr int kBridgeReadTimeout = 3;   // counts as success for a read
inline constexpr int kBridgeReadPending = 13;  // counts as success for a read

// Options of GetProductString.
inline constexpr int kBridgeDescription = 1;
inline constexpr int kBridgeVendorId = 3;
inline constexpr int kBridgeProductId = 4;
inline constexpr int kBridgeStringSize = 256;

// The read and write time-out that every opening of the bridge sets, and that a library holds
// before anyone sets one.
inline constexpr std::uint32_t kDefaultTimeoutMs = 500;

// The process-wide USB bridge library: one read and one write time-out for the whole process.
class BridgeLibrary {
public:
    virtual ~BridgeLibrary() = default;
    virtual int GetNumDevices(std::uint32_t* count) = 0;
    // Writes a zero-terminated text of at most kBridgeStringSize bytes into buffer.
    virtual int GetProductString(std::uint32_t index, char* buffer, int option) = 0;
    virtual int Open(std::uint32_t index, BridgeHandle* handle) = 0;
    virtual int Close(BridgeHandle handle) = 0;
    virtual int Read(BridgeHandle handle, void* buffer, std::uint32_t length,
                     std::uint32_t* read) = 0;
    virtual int Write(BridgeHandle handle, const void* buffer, std::uint32_t length,
                      std::uint32_t* written) = 0;
    virtual int FlushBuffers(BridgeHandle handle, std::uint8_t transmit, std::uint8_t receive) = 0;
    virtual int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual int GetTimeouts(std::uint32_t* readMs, std::uint32_t* writeMs) = 0;
    virtual int SetBaudRate(BridgeHandle handle, std::uint32_t baudRate) = 0;
    virtual int SetLineControl(BridgeHandle handle, std::uint16_t lineControl) = 0;
    virtual int SetFlowControl(BridgeHandle handle, std::uint8_t ctsMask, std::uint8_t rtsMask,
                               std::uint8_t dtrMask, std::uint8_t dsrMask, std::uint8_t dcdMask,
                               bool xonXoff) = 0;
};

// The installed library. Until the application installs the real one (platform/bridge) it is
// a library without devices.
BridgeLibrary& Bridge();
void InstallBridge(BridgeLibrary& library);

// Test seam: puts a library in place of the installed one while the object lives.
class ScopedBridge : public base::ScopedOverride<BridgeLibrary*> {
public:
    explicit ScopedBridge(BridgeLibrary& library);
};

}  // namespace korvo::link
