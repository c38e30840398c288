#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The program's texts are single-byte Windows code page 1252 strings, as "Makro.dat" stores
// them; they become Unicode only where a window shows them or a person types them.
namespace korvo::base {

// 0x80..0x9F; the five bytes without a character map to the C1 control of the same value, so
// every byte round-trips.
inline constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte};
}

// The byte of a character, or -1 when the code page has none.
constexpr int UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

inline constexpr char32_t kMalformed = 0xFFFD;

// Decodes the UTF-8 sequence at text[i] and steps over it; a malformed one gives kMalformed.
constexpr char32_t NextUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    else
        return kMalformed;
    if (i + extra > text.size()) return kMalformed;
    for (std::size_t k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return kMalformed;
        c = (c << 6) | (next & 0x3F);
    }
    i += extra;
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kMalformed;
    return c;
}

std::u32string Cp1252ToUnicode(std::string_view bytes);
// A character that the code page cannot hold becomes '?'.
std::string UnicodeToCp1252(std::u32string_view text);
std::string Cp1252ToUtf8(std::string_view bytes);
// Malformed UTF-8 sequences become '?' as well.
std::string Utf8ToCp1252(std::string_view utf8);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    std::array<char, N> bytes{};
    consteval Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <std::size_t N>
consteval std::array<char, N> ToCp1252(const std::array<char, N>& utf8) {
    std::array<char, N> out{};
    const std::string_view text(utf8.data(), N - 1);
    std::size_t o = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int byte = UnicodeToCp1252(NextUtf8(text, i));
        if (byte < 0) throw "text outside code page 1252";
        out[o++] = static_cast<char>(byte);
    }
    return out;
}

template <Utf8Literal S>
struct Cp1252Text {
    static constexpr std::array<char, S.bytes.size()> value = ToCp1252(S.bytes);
};

}  // namespace detail

// Literal texts of the UTF-8 sources in code page 1252: "Löschen"_ansi. A character that the
// code page cannot hold does not compile.
inline namespace literals {
template <detail::Utf8Literal S>
constexpr const char* operator""_ansi() {
    return detail::Cp1252Text<S>::value.data();
}
}  // namespace literals

}  // namespace korvo::base
