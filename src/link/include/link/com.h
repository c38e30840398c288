/*
 * An abstract serial port whose derived classes, such as ComCP2102, implement opening, byte I/O
 * and the time-out on a bridge handle. ComProtocol needs only IsOpen, Read, Write and the time-out
 * calls, which it uses to save and restore the time-out around each frame.
 */
#pragma once

#include <cstdint>

#include "link/bridgelibrary.h"

namespace korvo::link {

// The members of the serial settings that the port uses.
struct SerialSettings {
    std::uint32_t BaudRate = 0;
    std::uint8_t fDtrControl = 0;
    std::uint8_t fRtsControl = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;
    std::uint8_t StopBits = 0;
};

class Com {
public:
    virtual bool Configure(std::uint32_t value) = 0;
    virtual bool Read(void* buffer, std::uint32_t length, std::uint32_t* count) = 0;
    virtual bool Write(const void* buffer, std::uint32_t length) = 0;
    virtual bool Close() = 0;
    virtual bool Flush() = 0;
    virtual bool SetTimeout(std::uint32_t timeoutMs) = 0;
    virtual bool GetTimeout(std::uint32_t& timeoutMs) = 0;
    virtual bool Open(const char* description, std::uint32_t baudRate, std::uint32_t timeoutMs) = 0;
    virtual bool IsOpen() = 0;
    virtual ~Com() = default;

protected:
    // Starts at kInvalidHandle, the value the bridge library uses for no device.
    BridgeHandle handle = kInvalidHandle;
    SerialSettings settings;
};

}  // namespace korvo::link
