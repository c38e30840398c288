/*
 * Checks the fixed tables of CommandTable: 30 command indices with their radio codes and texts,
 * the reverse map from code to index, and the factor and basis entries whose codes make up a time
 * byte.
 */
#include "store/commandtable.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo::store {
namespace {

TEST(CommandTable, ReverseMapInvertsTheRadioCodes) {
    const CommandTable t;
    // Every command's code is below 0x20 and maps back to its own index in codeToIndex.
    for (std::uint8_t i = 0; i < 30; ++i) {
        ASSERT_LT(t.cmdCode[i], 0x20) << int(i);
        EXPECT_EQ(t.codeToIndex[t.cmdCode[i]], i);
    }
    EXPECT_EQ(t.codeToIndex[0x1F], 29);
    EXPECT_EQ(t.codeToIndex[0x17], 0xFF);
    EXPECT_EQ(t.codeToIndex[0x1B], 0xFF);
    // Index 30, "nicht verwendet", has no radio code.
    EXPECT_EQ(t.cmdCode[30], 0xFF);
    int unmapped = 0;
    for (std::uint8_t index : t.codeToIndex) unmapped += index == 0xFF;
    EXPECT_EQ(unmapped, 2);  // only 0x17 and 0x1B
}

TEST(CommandTable, TextsAreCodePage1252) {
    const CommandTable t;
    EXPECT_STREQ(t.cmdText[0], "Aus");
    EXPECT_STREQ(t.cmdText[17], "Ein (auf alte Helligkeitsstufe)");
    // \xFC is ü in code page 1252.
    EXPECT_EQ(std::string(t.cmdText[23]),
              "Aus f\xFC"
              "r -> alter Zustand");
    EXPECT_EQ(t.cmdCode[23], 0x18);
    EXPECT_STREQ(t.cmdText[29], "Ein (alte Stufe)->alter Zustand");
    EXPECT_STREQ(t.cmdText[30], "nicht verwendet");
}

TEST(CommandTable, SpecialFactorsAreWholeTimeBytes) {
    const CommandTable t;
    EXPECT_STREQ(t.factorText[0], "aus");
    // The special factors carry a whole time byte: "aus" is 0xFF and "endlos" is 0x00. Factors 1
    // to 15 give only the low nibble, which is joined with a basis code b << 4.
    EXPECT_EQ(t.factorCode[0], 0xFF);
    EXPECT_STREQ(t.factorText[16], "endlos");
    EXPECT_EQ(t.factorCode[16], 0x00);
    for (int f = 1; f <= 15; ++f) {
        EXPECT_EQ(t.factorCode[f], f);
        EXPECT_EQ(std::to_string(f), t.factorText[f]);
    }
    for (int b = 0; b < 13; ++b) EXPECT_EQ(t.basisCode[b], b << 4);
    EXPECT_STREQ(t.basisText[1], "0.5 s");
    EXPECT_STREQ(t.basisText[12], "1024 s");
}

}  // namespace
}  // namespace korvo::store
