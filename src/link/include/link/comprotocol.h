#pragma once

#include <cstdint>

#include "link/com.h"

namespace korvo::link {

enum ProtocolStatus : std::uint8_t {
    kStatusOk = 0,
    kStatusNoPort = 1,
    kStatusPortClosed = 2,
    kStatusTimeout = 3,
    kStatusBufferFull = 5,
    kStatusChecksum = 6,
    kStatusPortError = 7,
};

class ComProtocol {
public:
    Com* port = nullptr;  // not owned
    std::uint16_t crc = 0xFFFF;
    std::uint8_t header = 0;
    std::uint8_t status = kStatusOk;

    bool SendFrame(const std::uint8_t* payload, std::uint16_t length, std::uint32_t timeoutMs);
    // Stores the frame without its start byte and escapes: header, length, payload, checksum.
    bool ReceiveFrame(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
                      std::uint32_t timeoutMs);
    bool PutEscaped(std::uint8_t byte);
    void UpdateCrc(std::uint8_t byte);
};

}  // namespace korvo::link
