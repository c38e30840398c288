#pragma once

#include <cstdint>
#include <string>

namespace korvo::store {

// Packed house codes (n = 8) and addresses (n = 4): two bits per digit, digit - 1,
// leftmost digit in the highest bits.
std::uint16_t EncodeDigits(std::uint32_t value, int n);
std::int32_t DecodeDigits(std::uint16_t packed, int n);
// 0 valid, 1 a digit outside 1..4, 2 too few digits, 3 too many digits.
std::uint8_t ValidateDigits(std::uint32_t value, int n);
std::string FormatDigits(std::uint16_t packed, int n);
// A record's address byte: the low 8 bits of EncodeDigits(value, 4).
std::uint8_t EncodeAddress(std::uint32_t value);

// Seeds the standard generator with the time in seconds before each of three draws.
std::uint16_t RandomHouseCode();
// The deterministic part of RandomHouseCode, from its three draws.
std::uint16_t HouseCodeFromDraws(int r1, int r2, int r3);

// "0.25 s" below a minute, "HH:MM:SS" from a minute on.
std::string FormatTime(std::uint8_t timeByte);

}  // namespace korvo::store
