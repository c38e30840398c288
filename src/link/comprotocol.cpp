#include "link/comprotocol.h"

#include <chrono>
#include <cstdio>

#include "link/comcp2102.h"

namespace korvo::link {
namespace {

inline constexpr std::uint8_t kStartByte = 0x02;
inline constexpr std::uint8_t kEscapeByte = 0x10;

using Clock = std::chrono::steady_clock;

// A USB bridge hands received bytes over in transfers that the host schedules some
// milliseconds apart, so a reply begun just before its time-out may come in late.
inline constexpr std::chrono::milliseconds kUsbSlack{100};

// Each read has its own time-out, but a line full of noise would keep every read busy for as
// long as the noise lasts. So the whole receive ends once the controller had its time-out to
// begin, twice the line time of the buffer (room for escapes) to send the frame, and the USB
// slack to hand it over.
Clock::time_point ReceiveDeadline(std::uint32_t capacity, std::uint32_t timeoutMs) {
    constexpr std::uint64_t kBitsPerByte = 10;
    const std::uint64_t lineUs =
        2 * static_cast<std::uint64_t>(capacity) * kBitsPerByte * 1'000'000 / kControllerBaudRate;
    return Clock::now() + std::chrono::milliseconds(timeoutMs) + std::chrono::microseconds(lineUs) +
           kUsbSlack;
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

// Takes a reply in byte by byte: skips what comes before the start byte, stores the frame
// unescaped from the start of the buffer, learns its length and checks its checksum.
class FrameReader {
public:
    enum class Step { More, Done, ChecksumFailed };

    FrameReader(ComProtocol& codec, std::uint8_t* buffer) : m_codec(codec), m_buffer(buffer) {}

    Step Take(std::uint8_t byte);
    std::uint32_t Stored() const { return m_stored; }

private:
    Step Store(std::uint8_t byte);
    Step Verify() const;

    ComProtocol& m_codec;
    std::uint8_t* m_buffer;
    std::uint32_t m_stored = 0;
    bool m_inFrame = false;
    bool m_escapePending = false;
    std::uint32_t m_length = 0;  // 0 until the length bytes are in
    std::uint16_t m_expected = 0;
};

FrameReader::Step FrameReader::Take(std::uint8_t byte) {
    if (!m_inFrame) {
        // Bytes before the start byte enter neither the buffer nor the checksum.
        if (byte == kStartByte) {
            m_inFrame = true;
            m_codec.crc = 0xFFFF;
            m_codec.UpdateCrc(kStartByte);
        }
        return Step::More;
    }
    // Every byte of the frame counts as it came over the wire, escapes included; a start byte
    // inside the frame is data.
    m_codec.UpdateCrc(byte);
    if (m_escapePending) {
        m_escapePending = false;
        return Store(static_cast<std::uint8_t>(byte & 0x7F));
    }
    if (byte == kEscapeByte) {
        m_escapePending = true;
        return Step::More;
    }
    return Store(byte);
}

// An empty payload leaves the length 0, so such a frame never completes; no reply is empty.
FrameReader::Step FrameReader::Store(std::uint8_t byte) {
    m_buffer[m_stored++] = byte;
    if (m_stored == 3) {
        m_length = static_cast<std::uint32_t>(m_buffer[1] | m_buffer[2] << 8);
    } else if (m_length > 0 && m_stored == m_length + 3) {
        m_codec.UpdateCrc(0x00);
        m_codec.UpdateCrc(0x00);
        m_expected = m_codec.crc;
    } else if (m_length > 0 && m_stored == m_length + 5) {
        return Verify();
    }
    return Step::More;
}

FrameReader::Step FrameReader::Verify() const {
    const std::uint8_t low = m_buffer[m_length + 3];
    const std::uint8_t high = m_buffer[m_length + 4];
    if (static_cast<std::uint16_t>(low | high << 8) != m_expected) {
        std::printf("Checksumme fehlerhaft: 0x%02x 0x%02x -> 0x%04x\n", low, high, m_expected);
        return Step::ChecksumFailed;
    }
    std::printf("Empfangen %d\n", static_cast<int>(m_length));
    for (std::uint32_t i = 0; i < m_length; ++i) std::printf("0x%02x ", m_buffer[3 + i]);
    std::printf("\n");
    return Step::Done;
}

}  // namespace

void ComProtocol::UpdateCrc(std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool top = (crc & 0x8000) != 0;
        crc = static_cast<std::uint16_t>((crc << 1) | (byte >> 7));
        byte = static_cast<std::uint8_t>(byte << 1);
        if (top) crc ^= 0x8005;
    }
}

bool ComProtocol::PutEscaped(std::uint8_t byte) {
    if (byte == kEscapeByte || byte == kStartByte) {
        if (!port->Write(&kEscapeByte, 1)) return false;
        UpdateCrc(kEscapeByte);
        byte |= 0x80;
    }
    if (!port->Write(&byte, 1)) return false;
    UpdateCrc(byte);
    return true;
}

bool ComProtocol::SendFrame(const std::uint8_t* payload, std::uint16_t length,
                            std::uint32_t timeoutMs) {
    status = kStatusPortError;
    if (!PortReady(*this)) return false;
    std::uint32_t saved = 0;
    if (!port->GetTimeout(saved) || !port->SetTimeout(timeoutMs)) return false;
    crc = 0xFFFF;
    if (!port->Write(&kStartByte, 1)) return false;
    UpdateCrc(kStartByte);
    if (!PutEscaped(header) || !PutEscaped(static_cast<std::uint8_t>(length & 0xFF)) ||
        !PutEscaped(static_cast<std::uint8_t>(length >> 8)))
        return false;
    for (std::uint16_t i = 0; i < length; ++i)
        if (!PutEscaped(payload[i])) return false;
    UpdateCrc(0x00);
    UpdateCrc(0x00);
    const std::uint16_t checksum = crc;
    if (!PutEscaped(static_cast<std::uint8_t>(checksum & 0xFF)) ||
        !PutEscaped(static_cast<std::uint8_t>(checksum >> 8)))
        return false;
    if (!port->SetTimeout(saved)) return false;
    status = kStatusOk;
    return true;
}

bool ComProtocol::ReceiveFrame(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
                               std::uint32_t timeoutMs) {
    status = kStatusOk;
    // Callers check the stored count, so it never keeps a value from before the call.
    count = 0;
    if (!PortReady(*this)) return false;
    // A time-out in force that cannot be read is put back as the one every opening sets.
    std::uint32_t saved = kDefaultTimeoutMs;
    if (!port->GetTimeout(saved)) saved = kDefaultTimeoutMs;
    port->SetTimeout(timeoutMs);
    const Clock::time_point deadline = ReceiveDeadline(capacity, timeoutMs);
    crc = 0xFFFF;

    FrameReader frame(*this, buffer);
    bool done = false;
    std::uint32_t lastCount = 0;  // bytes that the last successful read returned
    std::uint8_t b = 0;
    std::uint32_t got = 0;
    while (port->Read(&b, 1, &got)) {
        lastCount = got;
        if (got != 1) break;
        const FrameReader::Step step = frame.Take(b);
        if (step == FrameReader::Step::Done) {
            done = true;
            break;
        }
        // A checksum failure keeps its status even when the buffer is full with it.
        if (step == FrameReader::Step::ChecksumFailed) {
            status = kStatusChecksum;
            break;
        }
        if (frame.Stored() >= capacity) {
            status = kStatusBufferFull;
            break;
        }
        if (Clock::now() >= deadline) {
            status = kStatusTimeout;
            break;
        }
    }
    port->SetTimeout(saved);
    count = frame.Stored();
    if (done) return true;
    // A read that brought no byte ends in a time-out; one that failed after bytes came, in a
    // port error, unless the frame had failed already.
    if (lastCount == 0)
        status = kStatusTimeout;
    else if (status == kStatusOk)
        status = kStatusPortError;
    return false;
}

}  // namespace korvo::link
