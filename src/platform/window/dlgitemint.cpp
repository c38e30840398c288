/*
 * Parses and formats a dialog item's integer text as 32-bit values. A signed value travels as its
 * two's-complement bit pattern in a uint32.
 */
#include "platform/window/dlgitemint.h"

#include <cstdint>
#include <limits>

namespace korvo::window {

std::uint32_t ParseDlgItemInt(std::string_view text, bool isSigned, bool* ok) {
    if (ok) *ok = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Empty text, blanks only or a lone '-' fail with 0.
    if (i == text.size()) return 0;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit sum from overflowing and rejects anything
        // above 4294967295.
        if (value > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    if (isSigned) {
        // Example: "-2147483648" gives 0x80000000, the one negative value beyond 2147483647.
        const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (value > limit) return 0;
        if (ok) *ok = true;
        // The 64-bit subtraction wraps and the cast keeps the low 32 bits, so -5 yields
        // 0xFFFFFFFB.
        return negative ? static_cast<std::uint32_t>(0 - value) : static_cast<std::uint32_t>(value);
    }
    if (ok) *ok = true;
    return static_cast<std::uint32_t>(value);
}

std::string FormatDlgItemInt(std::uint32_t value, bool isSigned) {
    if (isSigned) return std::to_string(static_cast<std::int32_t>(value));
    return std::to_string(value);
}

}  // namespace korvo::window
