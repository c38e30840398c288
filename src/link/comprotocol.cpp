#include "link/comprotocol.h"

#include <chrono>
#include <cstdio>

#include "link/comcp2102.h"

namespace korvo::link {
namespace {

inline constexpr std::uint8_t kStartByte = 0x02;
inline constexpr std::uint8_t kEscapeByte = 0x10;
// What every opening of the bridge sets; put back when the time-out in force cannot be read.
inline constexpr std::uint32_t kDefaultTimeoutMs = 500;

using Clock = std::chrono::steady_clock;

// Each read has its own time-out, but a line full of noise would keep every read busy for as
// long as the noise lasts. So the whole receive ends once the controller had its time-out to
// begin and twice the line time of the buffer (room for escapes) to send the frame.
Clock::time_point ReceiveDeadline(std::uint32_t capacity, std::uint32_t timeoutMs) {
    constexpr std::uint64_t kBitsPerByte = 10;
    const std::uint64_t lineUs =
        2 * static_cast<std::uint64_t>(capacity) * kBitsPerByte * 1'000'000 / kControllerBaudRate;
    return Clock::now() + std::chrono::milliseconds(timeoutMs) + std::chrono::microseconds(lineUs);
}

// Both directions need an attached, open port; the status says which is missing.
bool PortReady(ComProtocol& codec) {
    if (codec.port == nullptr) {
        codec.status = kStatusNoPort;
        return false;
    }
    if (!codec.port->IsOpen()) {
        codec.status = kStatusPortClosed;
        return false;
    }
    return true;
}

}  // namespace

void ComProtocol::UpdateCrc(std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool top = (crc & 0x8000) != 0;
        crc = static_cast<std::uint16_t>((crc << 1) | (byte >> 7));
        byte = static_cast<std::uint8_t>(byte << 1);
        if (top) {
            crc ^= 0x8005;
        }
    }
}

bool ComProtocol::PutEscaped(std::uint8_t byte) {
    if (byte == kEscapeByte || byte == kStartByte) {
        if (!port->Write(&kEscapeByte, 1)) {
            return false;
        }
        UpdateCrc(kEscapeByte);
        byte |= 0x80;
    }
    if (!port->Write(&byte, 1)) {
        return false;
    }
    UpdateCrc(byte);
    return true;
}

bool ComProtocol::SendFrame(const std::uint8_t* payload, std::uint16_t length,
                            std::uint32_t timeoutMs) {
    status = kStatusPortError;
    if (!PortReady(*this)) {
        return false;
    }
    std::uint32_t saved = 0;
    if (!port->GetTimeout(saved) || !port->SetTimeout(timeoutMs)) {
        return false;
    }
    crc = 0xFFFF;
    if (!port->Write(&kStartByte, 1)) {
        return false;
    }
    UpdateCrc(kStartByte);
    if (!PutEscaped(header) || !PutEscaped(static_cast<std::uint8_t>(length & 0xFF)) ||
        !PutEscaped(static_cast<std::uint8_t>(length >> 8))) {
        return false;
    }
    for (std::uint16_t i = 0; i < length; ++i) {
        if (!PutEscaped(payload[i])) {
            return false;
        }
    }
    UpdateCrc(0x00);
    UpdateCrc(0x00);
    const std::uint16_t checksum = crc;
    if (!PutEscaped(static_cast<std::uint8_t>(checksum & 0xFF)) ||
        !PutEscaped(static_cast<std::uint8_t>(checksum >> 8))) {
        return false;
    }
    if (!port->SetTimeout(saved)) {
        return false;
    }
    status = kStatusOk;
    return true;
}

bool ComProtocol::ReceiveFrame(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
                               std::uint32_t timeoutMs) {
    status = kStatusOk;
    // Callers check the stored count, so it never keeps a value from before the call.
    count = 0;
    if (!PortReady(*this)) {
        return false;
    }
    std::uint32_t saved = kDefaultTimeoutMs;
    if (!port->GetTimeout(saved)) {
        saved = kDefaultTimeoutMs;
    }
    port->SetTimeout(timeoutMs);
    const Clock::time_point deadline = ReceiveDeadline(capacity, timeoutMs);
    crc = 0xFFFF;

    std::uint32_t stored = 0;
    bool inFrame = false;
    bool escapePending = false;
    std::uint32_t length = 0;
    std::uint16_t expected = 0;
    bool expectedKnown = false;
    bool done = false;
    bool checksumFailed = false;
    std::uint32_t lastCount = 0;

    std::uint8_t b = 0;
    std::uint32_t got = 0;
    bool readOk = port->Read(&b, 1, &got);
    if (readOk) {
        lastCount = got;
    }
    while (readOk && got == 1 && !done) {
        bool storedOrEscape = true;
        if (b == kStartByte && !inFrame) {
            count = 0;
            stored = 0;
            inFrame = true;
            expectedKnown = false;
            crc = 0xFFFF;
            UpdateCrc(kStartByte);
            storedOrEscape = false;
        } else if (!inFrame) {
            storedOrEscape = false;
        } else if (escapePending) {
            buffer[stored++] = static_cast<std::uint8_t>(b & 0x7F);
            ++count;
            escapePending = false;
            UpdateCrc(b);
        } else if (b == kEscapeByte) {
            escapePending = true;
            UpdateCrc(kEscapeByte);
        } else {
            buffer[stored++] = b;
            ++count;
            UpdateCrc(b);
        }

        if (storedOrEscape) {
            if (stored == 3) {
                length = static_cast<std::uint32_t>(buffer[1] | buffer[2] << 8);
            } else if (stored == length + 3 && stored > 3 && !expectedKnown) {
                UpdateCrc(0x00);
                UpdateCrc(0x00);
                expected = crc;
                expectedKnown = true;
            } else if (stored >= length + 5 && stored > 3 && expectedKnown) {
                const auto received =
                    static_cast<std::uint16_t>(buffer[length + 3] | buffer[length + 4] << 8);
                if (received == expected) {
                    std::printf("Empfangen %d\n", static_cast<int>(length));
                    for (std::uint32_t i = 0; i < length; ++i) {
                        std::printf("0x%02x ", buffer[3 + i]);
                    }
                    std::printf("\n");
                    done = true;
                } else {
                    std::printf("Checksumme fehlerhaft: 0x%02x 0x%02x -> 0x%04x\n",
                                buffer[length + 3], buffer[length + 4], expected);
                    status = kStatusChecksum;
                    checksumFailed = true;
                }
            }
        }

        // A checksum failure keeps its status even when the buffer is full with it.
        if (done || checksumFailed) {
            break;
        }
        if (stored >= capacity) {
            status = kStatusBufferFull;
            break;
        }
        if (Clock::now() >= deadline) {
            status = kStatusTimeout;
            break;
        }
        readOk = port->Read(&b, 1, &got);
        if (readOk) {
            lastCount = got;
        }
    }

    port->SetTimeout(saved);
    if (done) {
        return true;
    }
    if (lastCount == 0) {
        status = kStatusTimeout;
    } else if (status == kStatusOk) {
        status = kStatusPortError;
    }
    return false;
}

}  // namespace korvo::link
