#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The program's texts are single-byte code page 1252 ("ANSI") strings, as the store holds them.
// Source files are UTF-8, so literal texts with umlauts are converted at compile time with
// "Löschen"_ansi; a character that code page 1252 cannot hold does not compile.
namespace korvo::window {

// Code points of the bytes 0x80..0x9F; 0 where the code page leaves the byte undefined
// (those bytes are kept as the C1 control of the same value).
inline constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

constexpr char32_t AnsiToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0) {
        return kCp1252High[byte - 0x80];
    }
    return byte;
}

// -1 when the code page has no byte for the character.
constexpr int UnicodeToAnsi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c) return static_cast<int>(0x80 + i);
        if (kCp1252High[i] == 0 && c == 0x80 + i) return static_cast<int>(c);
    }
    return -1;
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    std::array<char, N> bytes{};
    consteval Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <std::size_t N>
consteval std::array<char, N> ToAnsi(const std::array<char, N>& utf8) {
    std::array<char, N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else {
            throw "text outside code page 1252";
        }
        for (std::size_t k = 1; k < len; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        const int a = UnicodeToAnsi(c);
        if (a < 0) throw "text outside code page 1252";
        out[o++] = static_cast<char>(a);
        i += len;
    }
    return out;
}

template <Utf8Literal S>
struct AnsiText {
    static constexpr std::array<char, S.bytes.size()> value = ToAnsi(S.bytes);
};

}  // namespace detail

inline namespace literals {
template <detail::Utf8Literal S>
constexpr const char* operator""_ansi() {
    return detail::AnsiText<S>::value.data();
}
}  // namespace literals

}  // namespace korvo::window
