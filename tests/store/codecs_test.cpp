/*
 * Tests how decimal digit codes are packed into bits and checked, how a time byte is turned into
 * text, and how a random house code is chosen. Each digit 1 to 4 becomes two bits, 1 as 00 up to 4
 * as 11, so 1234 packs to 0x1B and 12341234 to 0x1B1B. Eight digits fill 16 bits and four digits
 * fill the low byte. DecodeDigits reverses the packing, and ValidateDigits returns 0 for a good
 * code or a number naming its problem. RandomHouseCode is checked under a ScopedClock, so its seed
 * second is fixed.
 */
#include "store/codecs.h"

#include <gtest/gtest.h>

#include <string>

#include "store/clock.h"

namespace korvo::store {
namespace {

// One row holds the input value, the digit count n, the expected packed bits, and what
// DecodeDigits gives back. The read-back differs from value when digits are missing or out of
// range.
struct DigitsCase {
    std::uint32_t value;
    int n;
    std::uint16_t packed;
    std::int32_t readBack;
};

// Makes failure messages show value/digit count instead of the raw bytes of the struct.
void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.value << "/" << c.n; }

class EncodeDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(EncodeDigitsTest, PacksAndReadsBack) {
    const DigitsCase& c = GetParam();
    const std::uint16_t packed = EncodeDigits(c.value, c.n);
    // For n = 4 only the low byte is compared, since the high byte is not part of an address.
    EXPECT_EQ(c.n == 4 ? packed & 0xFF : packed, c.packed);
    EXPECT_EQ(DecodeDigits(packed, c.n), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EncodeDigitsTest,
    ::testing::Values(DigitsCase{12341234, 8, 0x1B1B, 12341234}, DigitsCase{1234, 4, 0x1B, 1234},
                      DigitsCase{4321, 4, 0xE4, 4321}, DigitsCase{44444444, 8, 0xFFFF, 44444444},
                      DigitsCase{11111111, 8, 0x0000, 11111111},
                      // Too few digits: the leading zeros read back as 1.
                      DigitsCase{1234, 8, 0x001B, 11111234}, DigitsCase{0, 8, 0x0000, 11111111},
                      // Only the eight lowest digits count, and a 5 spills into the next field.
                      DigitsCase{123412345, 8, 0x6C6D, 23412342},
                      DigitsCase{12341235, 8, 0x1B1D, 12341242},
                      // Beyond the signed range the digits are still taken from the right.
                      DigitsCase{4123412341u, 8, 0x6C6C, 23412341}),
    [](const ::testing::TestParamInfo<DigitsCase>& info) {
        // Test names must be unique, and 1234 appears both as Address1234 and as HouseCode1234.
        return (info.param.n == 8 ? "HouseCode" : "Address") + std::to_string(info.param.value);
    });

TEST(DecodeDigits, AddressUsesOnlyTheLowByte) {
    EXPECT_EQ(DecodeDigits(0x1B1B, 4), 1234);
    EXPECT_EQ(DecodeDigits(0x0000, 4), 1111);
    EXPECT_EQ(FormatDigits(0x1B1B, 8), "12341234");
    EXPECT_EQ(FormatDigits(0xE4, 4), "4321");
    EXPECT_EQ(EncodeAddress(1234), 0x1B);
    EXPECT_EQ(EncodeAddress(4321), 0xE4);
    EXPECT_EQ(EncodeAddress(12341234), 0x1B);  // the four lowest digits
}

// Runs through every value: each of the 65536 16-bit values decodes to eight valid digits and
// encodes back to itself, and each of the 256 bytes does the same with four digits. So decoding
// never yields a code that ValidateDigits rejects.
TEST(DecodeDigits, EveryPackedValueIsAValidCodeThatEncodesBack) {
    for (unsigned packed = 0; packed <= 0xFFFF; ++packed) {
        const auto code =
            static_cast<std::uint32_t>(DecodeDigits(static_cast<std::uint16_t>(packed), 8));
        ASSERT_EQ(ValidateDigits(code, 8), 0) << packed;
        ASSERT_EQ(EncodeDigits(code, 8), packed);
    }
    for (unsigned packed = 0; packed <= 0xFF; ++packed) {
        const auto address =
            static_cast<std::uint32_t>(DecodeDigits(static_cast<std::uint16_t>(packed), 4));
        ASSERT_EQ(ValidateDigits(address, 4), 0) << packed;
        ASSERT_EQ(EncodeDigits(address, 4) & 0xFF, packed);
    }
}

TEST(ValidateDigits, BadDigitWinsOverLengthAndNinthDigitIsNotExamined) {
    struct Row {
        std::uint32_t value;
        int n;
        std::uint8_t result;
    };
    // Results are 0 for valid, 1 for a digit outside 1 to 4 (0 counts, so value 0 gives 1), 2 for
    // too few digits and 3 for too many. 12345 with n = 4 gives 1, not 3, and 912341234 gives 3
    // even though its 9 is a bad digit.
    const Row rows[] = {
        {12341234, 8, 0},  {1234, 4, 0},      {0, 8, 1},       {12341235, 8, 1},
        {52341234, 8, 1},  {1204, 4, 1},      {1234123, 8, 2}, {123, 4, 2},
        {123412341, 8, 3}, {912341234, 8, 3}, {12345, 4, 1},   {0, 4, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ValidateDigits(row.value, row.n), row.result) << row.value;
}

TEST(FormatTime, TellingRows) {
    struct Row {
        std::uint8_t timeByte;
        const char* text;
    };
    // The low nibble is the factor and the high nibble the basis, and each basis doubles a 0.25 s
    // unit. So 0x4E is 14 × 4 s = 56.00 s and 0xC7 is 7 × 1024 s = 01:59:28. From 60 s on the text
    // is hh:mm:ss, and 0x58 (8 × 8 s) and 0x81 (1 × 64 s) both show 00:01:04.
    const Row rows[] = {
        {0x00, "0.00 s"},   {0x01, "0.25 s"},   {0x0F, "3.75 s"},   {0x1F, "7.50 s"},
        {0x2A, "10.00 s"},  {0x4E, "56.00 s"},  {0x4F, "00:01:00"}, {0x58, "00:01:04"},
        {0x81, "00:01:04"}, {0xC1, "00:17:04"}, {0xC7, "01:59:28"}, {0xCF, "04:16:00"},
        {0xFF, "34:08:00"}, {0x11, "0.50 s"},   {0x03, "0.75 s"},   {0xB3, "00:25:36"},
    };
    for (const Row& row : rows) EXPECT_EQ(FormatTime(row.timeByte), row.text) << int(row.timeByte);
}

TEST(RandomHouseCode, DrawsFollowTheShiftRule) {
    EXPECT_EQ(HouseCodeFromDraws(12345, 12345, 12345), 0x0C0F);
    EXPECT_EQ(DecodeDigits(0x0C0F, 8), 11411144);
    // s = 16 shifts everything out; only s itself remains, then t >> 2 = 8 shifts it up.
    EXPECT_EQ(HouseCodeFromDraws(0x7FFF, 16, 32), 0x1000);
}

TEST(RandomHouseCode, SameSecondGivesSameCode) {
    // Fixes the clock to one second, so both draws share a seed and must match.
    ScopedClock clock([] { return std::time_t{1700000000}; });
    const std::uint16_t first = RandomHouseCode();
    EXPECT_EQ(RandomHouseCode(), first);
    ScopedClock later([] { return std::time_t{1700000001}; });
    // A different second seeds differently; the result is still a valid packed code.
    EXPECT_EQ(ValidateDigits(static_cast<std::uint32_t>(DecodeDigits(RandomHouseCode(), 8)), 8), 0);
}

}  // namespace
}  // namespace korvo::store
