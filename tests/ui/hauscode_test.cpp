// Dialog 103 "Hauscode eingeben".
#include <gtest/gtest.h>

#include "platform/window/winconst.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "support/case_name.h"
#include "ui/hauscode.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

// The exact text that every refusal box must carry; the refusal test compares it with the text of
// each recorded box.
constexpr const char* kRule =
    "Der Hauscode darf nur die Ziffern 1,2,3,4 beinhalten und muss 8 Ziffern lang sein!";

// What DoModal returned, and the dialog's houseCode read after it returned, so that a test can
// check both the closing button and whether the field was written.
struct Outcome {
    int result = 0;
    std::int32_t houseCode = 0;
};

// Presets houseCode before DoModal and registers the script for IDD_HAUSCODE before the dialog
// opens. It reads houseCode only after DoModal has returned, so a cancelled run shows whether the
// preset survived.
Outcome RunDialog(UiDriver& driver, std::int32_t preset, UiDriver::Script script) {
    ui::CHauscode dialog;
    dialog.houseCode = preset;
    driver.Expect(res::IDD_HAUSCODE, std::move(script));
    const int result = dialog.DoModal();
    return Outcome{result, dialog.houseCode};
}

TEST(Hauscode, OpensWithTheCodeAndTheFocusOnOk) {
    UiDriver driver;
    // The preset 12341234 appears as the text "12341234". Cancel is hidden and disabled, so a
    // person can cancel only with the close box or Escape.
    const Outcome run = RunDialog(driver, 12341234, [](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_HAUSCODE_EDIT), "12341234");
        EXPECT_TRUE(d.GetDlgItem(window::IDOK)->HasFocus());
        EXPECT_FALSE(d.GetDlgItem(window::IDCANCEL)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(window::IDCANCEL)->IsWindowEnabled());
        PressEnter(d);
    });
    EXPECT_EQ(run.result, window::IDOK);
    EXPECT_EQ(run.houseCode, 12341234);
    // An accepted code raises no message box at all.
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(Hauscode, AcceptsEightDigitsOneToFour) {
    UiDriver driver;
    const Outcome run = RunDialog(driver, 11111111, [](window::Dialog& d) {
        // The leading blanks are accepted: "  43214321" is stored as 43214321.
        Type(d, res::IDC_HAUSCODE_EDIT, "  43214321");
        Click(d, window::IDOK);
    });
    EXPECT_EQ(run.result, window::IDOK);
    EXPECT_EQ(run.houseCode, 43214321);
}

class HauscodeRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(HauscodeRefusal, ShowsTheRuleBlanksTheFieldAndKeepsTheFocusThere) {
    UiDriver driver;
    // Each refused OK leaves the dialog open, shows a box, writes a single blank into the field
    // and moves the focus to the field.
    const Outcome run = RunDialog(driver, 12341234, [](window::Dialog& d) {
        Type(d, res::IDC_HAUSCODE_EDIT, GetParam());
        Click(d, window::IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(res::IDC_HAUSCODE_EDIT), " ");
        EXPECT_TRUE(d.GetDlgItem(res::IDC_HAUSCODE_EDIT)->HasFocus());
        // OK again reads the blank as 0 and refuses once more.
        PressEnter(d);
        EXPECT_FALSE(d.IsEnded());
        // The close box is the only way out of the dialog after the refusals, and it gives
        // IDCANCEL.
        PressCloseBox(d);
    });
    EXPECT_EQ(run.result, window::IDCANCEL);
    // Exactly two boxes: one for each refused OK.
    ASSERT_EQ(driver.boxes.size(), 2u);
    for (const auto& box : driver.boxes) {
        EXPECT_EQ(box.text, kRule);
        EXPECT_EQ(box.caption, "Tamsel Korvo Pelmarin");
        EXPECT_EQ(box.type, window::MB_OK);
    }
}

// The entries are: a digit outside 1 to 4, seven digits, nine digits, empty text, a blank,
// letters, a trailing letter, a sign, and eleven digits, which is too long for an int32.
INSTANTIATE_TEST_SUITE_P(Entries, HauscodeRefusal,
                         ::testing::Values("12345678", "1234123", "123412341", "", " ", "abcdefgh",
                                           "12341234x", "-12341234", "99999999999"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Each case is named "Typed" followed by whatever TextCaseName makes
                             // of its text.
                             return "Typed" + testsupport::TextCaseName(info.param);
                         });

TEST(Hauscode, NeuDrawsACodeThatOkAccepts) {
    UiDriver driver;
    std::string drawn;
    const Outcome run = RunDialog(driver, 12341234, [&drawn](window::Dialog& d) {
        Click(d, res::IDC_HAUSCODE_NEU);
        drawn = d.GetDlgItemText(res::IDC_HAUSCODE_EDIT);
        Click(d, window::IDOK);
    });
    ASSERT_EQ(drawn.size(), 8u);
    // The drawn text must have 8 characters, and the store's digit check with length 8 must return
    // 0 for it.
    EXPECT_EQ(store::ValidateDigits(static_cast<std::uint32_t>(std::stoul(drawn)), 8), 0);
    EXPECT_EQ(run.result, window::IDOK);
    // OK stores the drawn text as a number, with no box.
    EXPECT_EQ(run.houseCode, std::stoi(drawn));
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(Hauscode, CloseBoxAndEscapeCancel) {
    UiDriver driver;
    EXPECT_EQ(RunDialog(driver, 12341234,
                        [](window::Dialog& d) {
                            // Drawing a new code first does not keep the close box from
                            // cancelling.
                            Click(d, res::IDC_HAUSCODE_NEU);
                            PressCloseBox(d);
                        })
                  .result,
              window::IDCANCEL);
    // The same driver serves a second dialog: Escape also gives IDCANCEL.
    EXPECT_EQ(RunDialog(driver, 12341234, [](window::Dialog& d) { PressEscape(d); }).result,
              window::IDCANCEL);
}

}  // namespace
}  // namespace korvo::uitest
