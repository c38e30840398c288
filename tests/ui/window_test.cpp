// The window layer's own rules: the number reading of a field, dialog units.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/window/dialogunits.h"
#include "platform/window/dlgitemint.h"
#include "support/case_name.h"

namespace korvo::window {
namespace {

// One text to parse, whether it is read as signed, and the expected value and success flag.
struct IntCase {
    const char* text;
    bool isSigned;
    std::uint32_t value;
    bool ok;
};

// Lets gtest name a failing parameter by its text and signedness.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"' << (c.isSigned ? " signed" : " unsigned");
}

class DlgItemInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(DlgItemInt, ReadsLeadingBlanksThenDigitsOnly) {
    const IntCase& c = GetParam();
    // The flag starts as the opposite of the expected result, so a parser that never writes it
    // fails.
    bool ok = !c.ok;
    EXPECT_EQ(ParseDlgItemInt(c.text, c.isSigned, &ok), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
}

// Unsigned values range up to 4294967295 and signed ones from -2147483648 to 2147483647. A signed
// -5 comes back as its two's-complement pattern, and every failure returns 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, DlgItemInt,
    ::testing::Values(
        IntCase{"12341234", false, 12341234, true}, IntCase{"   12341234", false, 12341234, true},
        IntCase{"\t7", false, 7, true}, IntCase{"", false, 0, false}, IntCase{" ", false, 0, false},
        IntCase{"abc", false, 0, false}, IntCase{"1234x", false, 0, false},
        IntCase{"1234 ", false, 0, false}, IntCase{"12 34", false, 0, false},
        IntCase{"-5", false, 0, false}, IntCase{"+5", false, 0, false},
        IntCase{"4294967295", false, 4294967295u, true}, IntCase{"4294967296", false, 0, false},
        IntCase{"99999999999999999999", false, 0, false},
        IntCase{"-5", true, static_cast<std::uint32_t>(-5), true},
        IntCase{"2147483647", true, 2147483647u, true}, IntCase{"2147483648", true, 0, false},
        IntCase{"-2147483648", true, 0x80000000u, true}, IntCase{"-2147483649", true, 0, false}),
    [](const ::testing::TestParamInfo<IntCase>& info) {
        // "-5" appears in both modes, so the mode prefix keeps the test names distinct.
        return (info.param.isSigned ? "Signed_" : "Unsigned_") +
               testsupport::TextCaseName(info.param.text);
    });

TEST(DlgItemInt, FormatsSignedAndUnsigned) {
    EXPECT_EQ(FormatDlgItemInt(12341234, true), "12341234");
    // The same bits 0xFFFFFFFF print as "-1" when signed and as "4294967295" when unsigned.
    EXPECT_EQ(FormatDlgItemInt(static_cast<std::uint32_t>(-1), true), "-1");
    EXPECT_EQ(FormatDlgItemInt(static_cast<std::uint32_t>(-1), false), "4294967295");
}

TEST(DialogUnits, MapWithTheFontsBaseUnitsAndRoundLikeWindows) {
    const BaseUnits base{6, 13};
    // x and width scale by cx/4, y and height by cy/8, with halves rounded up: 193·6/4 = 289.5
    // gives 290, and 39·13/8 = 63.375 gives 63.
    EXPECT_EQ(MapDialogRect(Rect{0, 0, 193, 39}, base), (Rect{0, 0, 290, 63}));
    EXPECT_EQ(MapDialogRect(Rect{137, 16, 50, 16}, base), (Rect{206, 26, 75, 26}));
    // 1·7/4 = 1.75 gives 2, 2·7/4 = 3.5 gives 4, and 3·13/8 = 4.875 gives 5.
    EXPECT_EQ(MapDialogRect(Rect{1, 1, 2, 3}, BaseUnits{7, 13}), (Rect{2, 2, 4, 5}));
}

TEST(DialogUnits, BaseUnitsComeFromTheMappedFont) {
    // Only ranges are checked, since the measured units depend on the font the system maps the
    // name to.
    const BaseUnits base = DialogBaseUnits("MS Sans Serif", 8);
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 9);
    EXPECT_GE(base.cy, 11);
    EXPECT_LE(base.cy, 17);
    EXPECT_EQ(MappedFontFamily("MS Shell Dlg"), "DejaVu Sans");
}

}  // namespace
}  // namespace korvo::window
