#pragma once

#include <array>
#include <cstdint>

#include "store/fixedtext.h"

namespace korvo::store {

inline constexpr int kMaxMacros = 50;
inline constexpr int kMaxActions = 50;
inline constexpr std::uint8_t kNoTriggerCommand = 30;  // "nicht verwendet"
inline constexpr std::uint16_t kUnscheduled = 0xFFFF;
inline constexpr std::uint8_t kNoTime = 0xFF;

// Texts hold Windows code page 1252 bytes, exactly as "Makro.dat" stores them; records are
// fixed-size and embedded in the table.
struct MakroAction {
    std::uint16_t houseCode = 0;  // packed
    std::uint8_t address = 0;     // packed
    std::uint8_t command = 0;     // 0..29
    std::uint8_t timeByte = kNoTime;
    FixedText comment;
};

struct Makro {
    std::int32_t actionCount = 0;  // 0..50
    FixedText name;
    std::uint16_t houseCode = 0;               // packed trigger house code
    std::uint8_t address = 0;                  // packed trigger address
    std::uint8_t command = kNoTriggerCommand;  // 0..30
    std::uint8_t flags = 0;             // bit 0 Sunday, bits 1-6 Monday..Saturday, bit 7 interval
    std::uint16_t time = kUnscheduled;  // hour << 8 | minute
    std::uint8_t input = 0;             // 0 none, 1..6
    std::array<MakroAction, kMaxActions> actions{};
};

}  // namespace korvo::store
