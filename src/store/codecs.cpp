#include "store/codecs.h"

#include <cstdio>
#include <cstdlib>

#include "store/clock.h"

namespace korvo::store {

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
        if (value == 0 && i < n) return 2;
    }
    return value != 0 ? 3 : 0;
}

std::string FormatDigits(std::uint16_t packed, int n) {
    return std::to_string(DecodeDigits(packed, n));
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
        std::srand(static_cast<unsigned>(CurrentTime()));
        draw = std::rand();
    }
    return HouseCodeFromDraws(draws[0], draws[1], draws[2]);
}

std::string FormatTime(std::uint8_t timeByte) {
    const unsigned f = timeByte & 0x0F;
    const unsigned b = timeByte >> 4;
    const float seconds = static_cast<float>(f << b) * 0.25f;
    char text[32];
    if (seconds < 60.0f) {
        std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(seconds));
    } else {
        const int total = static_cast<int>(seconds);
        const int h = total / 3600;
        const int m = (total - 3600 * h) / 60;
        const int sec = total - 3600 * h - 60 * m;
        std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", h, m, sec);
    }
    return text;
}

}  // namespace korvo::store
