/*
 * Implements the bridge library over TtyPort. A device index into the last listed devices opens
 * that node into a TtyPort, which m_ports keeps under a handle counting up from 1, and each
 * per-handle call looks the handle up through Find. The read and write time-outs are library-wide
 * fields passed into every TtyPort Read and Write. TtyPort outcomes map to link's success and
 * read-time-out codes or to this library's failure results. Close erases the map entry, which
 * destroys the TtyPort.
 */
#include "platform/bridge/linuxbridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/bridge/ttyport.h"

namespace korvo::bridge {

// By default the device list comes from libudev.
LinuxBridge::LinuxBridge() : LinuxBridge(DeviceSource(&UdevDevices)) {}

LinuxBridge::LinuxBridge(DeviceSource source) : m_source(std::move(source)) {}

LinuxBridge::~LinuxBridge() = default;

int LinuxBridge::GetNumDevices(std::uint32_t* count) {
    if (count == nullptr) return kInvalidParameterResult;
    // Each count lists again, so indices refer to the newest list; without a source the list is
    // empty and the count is 0.
    m_devices = m_source ? m_source() : std::vector<DeviceInfo>{};
    m_listed = true;
    *count = static_cast<std::uint32_t>(m_devices.size());
    return link::kBridgeSuccess;
}

// Indices refer to the list of the last count; without one, the list is taken now.
const DeviceInfo* LinuxBridge::Device(std::uint32_t index) {
    if (!m_listed) {
        m_devices = m_source ? m_source() : std::vector<DeviceInfo>{};
        m_listed = true;
    }
    // An index past the list gives null, which callers report as kDeviceNotFoundResult.
    return index < m_devices.size() ? &m_devices[index] : nullptr;
}

int LinuxBridge::GetProductString(std::uint32_t index, char* buffer, int option) {
    if (buffer == nullptr) return kInvalidParameterResult;
    const DeviceInfo* device = Device(index);
    if (device == nullptr) return kDeviceNotFoundResult;
    const std::string* text = nullptr;
    switch (option) {
        case link::kBridgeDescription: text = &device->description; break;
        case link::kBridgeVendorId: text = &device->vendorId; break;
        case link::kBridgeProductId: text = &device->productId; break;
        default: return kInvalidParameterResult;
    }
    // Longer texts are cut to fit with their terminator: a 300-character description yields 255
    // bytes and a '\0' at index 255.
    const std::size_t size = std::min<std::size_t>(text->size(), link::kBridgeStringSize - 1);
    std::memcpy(buffer, text->data(), size);
    buffer[size] = '\0';
    return link::kBridgeSuccess;
}

int LinuxBridge::Open(std::uint32_t index, link::BridgeHandle* handle) {
    if (handle == nullptr) return kInvalidParameterResult;
    *handle = link::kInvalidHandle;
    const DeviceInfo* device = Device(index);
    if (device == nullptr) return kDeviceNotFoundResult;
    auto port = std::make_unique<TtyPort>(device->node);
    // A node that cannot be opened or taken exclusively is reported like a missing device, and the
    // TtyPort is dropped.
    if (!port->IsOpen()) return kDeviceNotFoundResult;
    *handle = m_nextHandle++;
    m_ports.emplace(*handle, std::move(port));
    return link::kBridgeSuccess;
}

int LinuxBridge::Close(link::BridgeHandle handle) {
    // Unknown and already-closed handles both give kInvalidHandleResult.
    return m_ports.erase(handle) == 1 ? link::kBridgeSuccess : kInvalidHandleResult;
}

TtyPort* LinuxBridge::Find(link::BridgeHandle handle) {
    const auto found = m_ports.find(handle);
    return found == m_ports.end() ? nullptr : found->second.get();
}

int LinuxBridge::Read(link::BridgeHandle handle, void* buffer, std::uint32_t length,
                      std::uint32_t* read) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    // A null buffer is accepted only for a zero-length read.
    if (read == nullptr || (buffer == nullptr && length > 0)) return kInvalidParameterResult;
    switch (port->Read(static_cast<std::uint8_t*>(buffer), length, m_readTimeoutMs, *read)) {
        case TtyPort::Io::Ok: return link::kBridgeSuccess;
        // A time-out returns 3, which link counts as a successful read; *read tells how many bytes
        // came, and 0 lets ComProtocol end in its own time-out.
        case TtyPort::Io::TimedOut: return link::kBridgeReadTimeout;
        case TtyPort::Io::Gone: break;
    }
    return kReadErrorResult;
}

int LinuxBridge::Write(link::BridgeHandle handle, const void* buffer, std::uint32_t length,
                       std::uint32_t* written) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    if (written == nullptr || (buffer == nullptr && length > 0)) return kInvalidParameterResult;
    switch (
        port->Write(static_cast<const std::uint8_t*>(buffer), length, m_writeTimeoutMs, *written)) {
        case TtyPort::Io::Ok: return link::kBridgeSuccess;
        // Unlike a read, a write that runs out of time is a failure.
        case TtyPort::Io::TimedOut: return kWriteTimeoutResult;
        case TtyPort::Io::Gone: break;
    }
    return kWriteErrorResult;
}

int LinuxBridge::FlushBuffers(link::BridgeHandle handle, std::uint8_t transmit,
                              std::uint8_t receive) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    return port->Flush(transmit != 0, receive != 0) ? link::kBridgeSuccess
                                                    : kInvalidParameterResult;
}

// Not checked against anything and applies to every open port; a read time-out of 0 means reads do
// not wait.
int LinuxBridge::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    m_readTimeoutMs = readMs;
    m_writeTimeoutMs = writeMs;
    return link::kBridgeSuccess;
}

int LinuxBridge::GetTimeouts(std::uint32_t* readMs, std::uint32_t* writeMs) {
    if (readMs == nullptr || writeMs == nullptr) return kInvalidParameterResult;
    *readMs = m_readTimeoutMs;
    *writeMs = m_writeTimeoutMs;
    return link::kBridgeSuccess;
}

int LinuxBridge::SetBaudRate(link::BridgeHandle handle, std::uint32_t baudRate) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    return port->SetBaudRate(baudRate) ? link::kBridgeSuccess : kInvalidParameterResult;
}

int LinuxBridge::SetLineControl(link::BridgeHandle handle, std::uint16_t lineControl) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    // High byte data bits, next nibble parity, low nibble stop bits: 0x0800 gives 8 data bits, no
    // parity and one stop bit.
    const int dataBits = lineControl >> 8;
    const int parity = (lineControl >> 4) & 0x0F;
    const int stopBits = lineControl & 0x0F;
    return port->SetLineControl(dataBits, parity, stopBits) ? link::kBridgeSuccess
                                                            : kInvalidParameterResult;
}

int LinuxBridge::SetFlowControl(link::BridgeHandle handle, std::uint8_t ctsMask,
                                std::uint8_t rtsMask, std::uint8_t, std::uint8_t, std::uint8_t,
                                bool xonXoff) {
    TtyPort* port = Find(handle);
    if (port == nullptr) return kInvalidHandleResult;
    // CTS as handshake line (1) or RTS under the bridge's control (2) is RTS/CTS flow control;
    // the other line states are left as the driver sets them at open.
    const bool hardware = ctsMask == 1 || rtsMask == 2;
    return port->SetFlowControl(hardware, xonXoff) ? link::kBridgeSuccess : kInvalidParameterResult;
}

}  // namespace korvo::bridge
