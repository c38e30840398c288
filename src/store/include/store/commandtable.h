#pragma once

#include <array>
#include <cstdint>

namespace korvo::store {

// Fixed vocabulary of radio commands, time bases and factors. Texts are code page 1252.
struct CommandTable {
    std::array<const char*, 31> cmdText;
    std::array<std::uint8_t, 31> cmdCode;
    std::array<const char*, 13> basisText;
    std::array<std::uint8_t, 32> codeToIndex;  // 0xFF where no command has the code
    std::array<std::uint8_t, 13> basisCode;
    std::array<const char*, 17> factorText;
    std::array<std::uint8_t, 17> factorCode;

    CommandTable();
};

}  // namespace korvo::store
