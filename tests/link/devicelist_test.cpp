/*
 * Checks NaturalLess, the order used to sort device node names. Runs of digits compare by their
 * value, whatever their length or leading zeros; the rest compares as plain text, with a digit
 * before a letter. Each table entry is checked in both directions. A second test checks that the
 * order is total over every name in the table.
 */
#include "platform/bridge/devicelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace korvo::bridge {
namespace {

// Two names and their order: `first` sorts before `second`; `same` for one name twice.
struct OrderCase {
    const char* name;
    std::string first;
    std::string second;
    bool same = false;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Equal numbers are told apart only by text: "02" sorts before "2", and "0" before "00".
// Twenty-digit runs, beyond any 64-bit integer, still compare by value.
const OrderCase kOrderCases[] = {
    {"NumberNotText", "/dev/ttyUSB2", "/dev/ttyUSB10"},
    {"NineBeforeTen", "/dev/ttyUSB9", "/dev/ttyUSB10"},
    {"EqualNodes", "/dev/ttyUSB1", "/dev/ttyUSB1", true},
    {"ShorterPrefixFirst", "/dev/ttyUSB", "/dev/ttyUSB0"},
    {"LettersAsText", "/dev/ttyACM0", "/dev/ttyUSB0"},
    {"LetterCaseAsText", "/dev/ttyUSB0", "/dev/ttyusb0"},
    {"DigitBeforeLetter", "/dev/ttyUSB1", "/dev/ttyUSBa"},
    {"NumberDecidesBeforeWhatFollows", "/dev/ttyUSB2z", "/dev/ttyUSB10a"},
    {"EqualNumberThenText", "/dev/ttyUSB1a", "/dev/ttyUSB1b"},
    {"LaterRunDecides", "/dev/bus1/tty9", "/dev/bus1/tty10"},
    {"FirstRunDecides", "/dev/bus2/tty10", "/dev/bus10/tty1"},
    {"LeadingZeroIsNotSmaller", "/dev/ttyUSB9", "/dev/ttyUSB010"},
    {"LeadingZeroIsNotLarger", "/dev/ttyUSB010", "/dev/ttyUSB11"},
    {"LeadingZerosOfEqualNumbersByText", "/dev/ttyUSB02", "/dev/ttyUSB2"},
    {"AllZeros", "/dev/ttyUSB0", "/dev/ttyUSB00"},
    {"LongerThanAnyInteger", "/dev/ttyUSB99999999999999999999", "/dev/ttyUSB100000000000000000000"},
    {"EmptyFirst", "", "/dev/ttyUSB0"},
    {"BothEmpty", "", "", true},
};

class NaturalLessTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalLessTest, OrdersTheTwoNames) {
    const OrderCase& c = GetParam();
    // A name is never less than itself, so for "same" entries both calls must be false.
    EXPECT_EQ(NaturalLess(c.first, c.second), !c.same);
    EXPECT_FALSE(NaturalLess(c.second, c.first));
}

INSTANTIATE_TEST_SUITE_P(Names, NaturalLessTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// std::sort needs a strict weak order; with no two names equivalent the opened bridge does not
// depend on the order in which udev lists them.
TEST(NaturalLessOrderTest, IsATotalOrderOverEveryNameOfTheTable) {
    std::vector<std::string> names;
    for (const OrderCase& c : kOrderCases) {
        names.push_back(c.first);
        names.push_back(c.second);
    }
    std::sort(names.begin(), names.end());
    // Duplicates are removed, so every pair with a != b is two different names.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                // Exactly one direction holds, so no two different names are equivalent.
                EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
            }
            for (const std::string& c : names)
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    EXPECT_TRUE(NaturalLess(a, c)) << a << " < " << b << " < " << c;
                }
        }
    }
}

}  // namespace
}  // namespace korvo::bridge
