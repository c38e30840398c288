#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/makro.h"

namespace korvo::store {

// The radio codes of the table are 0x00 to 0x1F. On the wire a command byte may carry the
// time bit beside its code.
inline constexpr std::size_t kRadioCodes = 0x20;
inline constexpr std::uint8_t kTimeBit = 0x20;
// The reverse map's entry for a code of no command.
inline constexpr std::uint8_t kNoCommand = 0xFF;
// "aus", the factors 1 to 15 and "endlos".
inline constexpr int kFactorPositions = kMaxFactor + 2;

// Fixed vocabulary of radio commands, time bases and factors. Texts are code page 1252.
struct CommandTable {
    std::array<const char*, kCommands> cmdText;
    std::array<std::uint8_t, kCommands> cmdCode;
    std::array<const char*, kBases> basisText;
    std::array<std::uint8_t, kRadioCodes> codeToIndex;  // kNoCommand where no command has the code
    std::array<std::uint8_t, kBases> basisCode;
    std::array<const char*, kFactorPositions> factorText;
    std::array<std::uint8_t, kFactorPositions> factorCode;

    CommandTable();
};

}  // namespace korvo::store
