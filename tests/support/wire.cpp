/*
 * Builds the controller's frames without using the product's codec. A frame is the start byte
 * 0x02, an escaped 0x00 and the escaped little-endian payload length, then the escaped payload.
 * After that comes a CRC-16 over all of those bytes as sent, itself escaped and sent low byte
 * first.
 */
#include "support/wire.h"

namespace korvo::testsupport {
namespace {

// 0x02 and 0x10 are sent as 0x10 followed by the byte with its top bit set, so 0x02 goes out as
// 0x10 0x82 and 0x10 as 0x10 0x90.
void PutEscaped(std::vector<std::uint8_t>& wire, std::uint8_t byte) {
    if (byte == 0x02 || byte == 0x10) {
        wire.push_back(0x10);
        byte |= 0x80;
    }
    wire.push_back(byte);
}

std::vector<std::uint8_t> Head(std::size_t length) {
    std::vector<std::uint8_t> wire{0x02};
    PutEscaped(wire, 0x00);
    // A length of 300 goes out as 0x2C then 0x01; lengths above 65535 lose their upper bits.
    PutEscaped(wire, static_cast<std::uint8_t>(length & 0xFF));
    PutEscaped(wire, static_cast<std::uint8_t>(length >> 8 & 0xFF));
    return wire;
}

}  // namespace

std::uint16_t WireChecksum(const std::vector<std::uint8_t>& wire) {
    std::uint16_t crc = 0x800D;
    for (const std::uint8_t byte : wire) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint8_t>& payload,
                                      std::uint16_t checksumDelta) {
    std::vector<std::uint8_t> wire = Head(payload.size());
    for (const std::uint8_t byte : payload) PutEscaped(wire, byte);
    // The checksum covers the escaped bytes already in wire, start byte included, but not its own
    // bytes; adding the delta wraps modulo 65536.
    const auto checksum = static_cast<std::uint16_t>(WireChecksum(wire) + checksumDelta);
    PutEscaped(wire, static_cast<std::uint8_t>(checksum & 0xFF));
    PutEscaped(wire, static_cast<std::uint8_t>(checksum >> 8));
    return wire;
}

std::vector<std::uint8_t> EncodeFramePrefix(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> wire = Head(payload.size());
    // An empty payload gives the header alone.
    if (!payload.empty()) PutEscaped(wire, payload.front());
    return wire;
}

}  // namespace korvo::testsupport
