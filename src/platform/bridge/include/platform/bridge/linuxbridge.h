#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "link/bridgelibrary.h"
#include "platform/bridge/devicelist.h"

namespace korvo::bridge {

class TtyPort;

// Failure results of this library (0 and the read's 3 are link's).
inline constexpr int kInvalidHandleResult = 0x01;
inline constexpr int kReadErrorResult = 0x02;
inline constexpr int kWriteErrorResult = 0x04;
inline constexpr int kInvalidParameterResult = 0x06;
inline constexpr int kWriteTimeoutResult = 0x09;
inline constexpr int kDeviceNotFoundResult = 0xFF;

// The bridge library over Linux ttys: discovery from a device source (libudev by default),
// I/O through termios. One read and one write time-out for the whole library.
// Not locked: only the user-interface thread calls it, as it calls everything behind link's
// Bridge(); a transfer blocks that thread until it ends.
class LinuxBridge : public link::BridgeLibrary {
public:
    LinuxBridge();  // libudev
    explicit LinuxBridge(DeviceSource source);
    ~LinuxBridge() override;
    LinuxBridge(const LinuxBridge&) = delete;
    LinuxBridge& operator=(const LinuxBridge&) = delete;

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
    TtyPort* Find(link::BridgeHandle handle);
    const DeviceInfo* Device(std::uint32_t index);

    DeviceSource m_source;
    std::vector<DeviceInfo> m_devices;
    bool m_listed = false;
    std::map<link::BridgeHandle, std::unique_ptr<TtyPort>> m_ports;
    link::BridgeHandle m_nextHandle = 1;
    std::uint32_t m_readTimeoutMs = link::kDefaultTimeoutMs;  // 0: do not wait
    std::uint32_t m_writeTimeoutMs = link::kDefaultTimeoutMs;
};

}  // namespace korvo::bridge
