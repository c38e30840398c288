#pragma once

#include <cstdint>
#include <vector>

namespace korvo::testsupport {

// The controller's side of the framing, written apart from the product's codec so that
// each checks the other.

// The checksum of the wire bytes from the start byte up to the last payload byte as sent:
// CRC-16, polynomial 0x8005, initial value 0x800D, most significant bit first.
std::uint16_t WireChecksum(const std::vector<std::uint8_t>& wire);

// The whole frame as it goes on the wire. checksumDelta is added to the right checksum.
std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint8_t>& payload,
                                      std::uint16_t checksumDelta = 0);
// The frame on the wire up to and including its first payload byte.
std::vector<std::uint8_t> EncodeFramePrefix(const std::vector<std::uint8_t>& payload);

}  // namespace korvo::testsupport
