/*
 * Packs and checks the base-4 digit codes of house codes and addresses, makes a random house code,
 * and formats an action's time byte as text.
 */
#include "store/codecs.h"

#include <cstdlib>

#include "store/clock.h"
#include "store/makro.h"

namespace korvo::store {

// Fills two bits per decimal digit from the lowest up: 1234 with n 4 packs 4, 3, 2, 1 as 3, 2, 1,
// 0 into 0x1B.
std::uint16_t EncodeDigits(std::uint32_t value, int n) {
    std::uint32_t result = 0;
    for (int k = 0; k < n; ++k) {
        const std::uint32_t d = value % 10;
        value /= 10;
        // A 0 or a digit above 4 goes in unchanged; 5..9 spill into the next field.
        const std::uint32_t bits = (d >= 1 && d <= 4) ? d - 1 : d;
        result |= bits << (2 * k);
    }
    return static_cast<std::uint16_t>(result & 0xFFFF);
}

std::int32_t DecodeDigits(std::uint16_t packed, int n) {
    // A four-digit address lies in the low byte, so it is moved to the top, where each step reads
    // two bits; 0x1B becomes 0x1B00 and decodes to 1234.
    std::uint16_t work = (n == 4) ? static_cast<std::uint16_t>((packed & 0xFF) << 8) : packed;
    std::int32_t value = 0;
    for (int i = 0; i < n; ++i) {
        value = value * 10 + (work >> 14) + 1;
        work = static_cast<std::uint16_t>(work << 2);
    }
    return value;
}

std::uint8_t ValidateDigits(std::uint32_t value, int n) {
    for (int i = 0; i < n;) {
        const std::uint32_t d = value % 10;
        if (d == 0 || d > 4) return 1;
        value /= 10;
        ++i;
        // Digits are checked from the lowest: 123 with n 4 runs out after three digits and gives
        // 2.
        if (value == 0 && i < n) return 2;
    }
    return value != 0 ? 3 : 0;
}

std::string FormatDigits(std::uint16_t packed, int n) {
    return std::to_string(DecodeDigits(packed, n));
}

std::uint8_t EncodeAddress(std::uint32_t value) {
    return static_cast<std::uint8_t>(EncodeDigits(value, 4) & 0xFF);
}

std::uint16_t HouseCodeFromDraws(int r1, int r2, int r3) {
    const unsigned b = (static_cast<unsigned>(r1) * 2u) % 65536u;
    const unsigned s = static_cast<unsigned>(r2) % 17u;
    const unsigned t = static_cast<unsigned>(r3) % 33u;
    unsigned x = s >= 16 ? 0u : (b >> s);
    x |= s;
    x = (x << (t >> 2)) & 0xFFFFu;
    return static_cast<std::uint16_t>(x);
}

std::uint16_t RandomHouseCode() {
    int draws[3];
    for (int& draw : draws) {
        // Under a fixed clock, as ScopedClock gives, the result depends only on that time.
        std::srand(static_cast<unsigned>(CurrentTime()));
        draw = std::rand();
    }
    return HouseCodeFromDraws(draws[0], draws[1], draws[2]);
}

namespace {
// 0 to 99 as two digits.
std::string TwoDigits(unsigned value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}
}  // namespace

std::string FormatTime(std::uint8_t timeByte) {
    // Whole quarter seconds: the text keeps its point under a locale with a decimal comma.
    const unsigned quarters = static_cast<unsigned>(TimeFactor(timeByte)) << TimeBasis(timeByte);
    if (quarters < 60 * 4)
        return std::to_string(quarters / 4) + '.' + TwoDigits(quarters % 4 * 25) + " s";
    // The longest, 0xFF, is 34 hours: two digits each.
    const unsigned total = quarters / 4;
    return TwoDigits(total / 3600) + ':' + TwoDigits(total / 60 % 60) + ':' + TwoDigits(total % 60);
}

}  // namespace korvo::store
