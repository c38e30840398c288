/*
 * Tests the conversion between Windows-1252 bytes and UTF-8 or UTF-32. Every byte value must
 * survive a round trip, and the Windows-only characters must map correctly. Characters outside the
 * code page, as well as cut or overlong UTF-8, become '?'. The `_ansi` literal and the
 * single-character lookups must also work at compile time.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

namespace korvo::base {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // All 256 byte values, the zero byte included, so no byte is lost or merged in either
    // direction.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(all)), all);
}

TEST(Cp1252, MapsTheWindowsCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\xFC\xC4\xDF"), "\u00FC\u00C4\u00DF");
    EXPECT_EQ(Cp1252ToUtf8("\x80\x9F"), "\u20AC\u0178");
    EXPECT_EQ(Utf8ToCp1252("Gr\u00FC\u00DFe \u20AC"),
              "Gr\xFC\xDF"
              "e \x80");
}

TEST(Cp1252, WhatItCannotHoldBecomesQuestionMark) {
    EXPECT_EQ(Utf8ToCp1252("a\u2192b"), "a?b");  // arrow
    EXPECT_EQ(Utf8ToCp1252("\U0001F600"), "?");  // outside the BMP
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");      // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "?");    // overlong
    EXPECT_EQ(UnicodeToCp1252(U"\u0100"), "?");
}

TEST(Cp1252, LiteralsAreConvertedWhenTheyCompile) {
    using namespace literals;
    EXPECT_EQ(std::string("Löschen"_ansi), "L\xF6schen");
    EXPECT_EQ(std::string("Übertragen"_ansi),
              "\xDC"
              "bertragen");
    EXPECT_EQ(std::string("Außentür €"_ansi),
              "Au\xDF"
              "ent\xFC"
              "r \x80");
    // `static_assert` proves that these lookups are constexpr; a character with no byte in the
    // code page gives -1.
    static_assert(Cp1252ToUnicode(0x80) == U'€');
    static_assert(UnicodeToCp1252(U'Ā') == -1);
}

}  // namespace
}  // namespace korvo::base
