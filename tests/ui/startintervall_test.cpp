// Dialog 136 "Startzeit eingeben": a start time of day not before now.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/window/datetimectrl.h"
#include "platform/window/winconst.h"
#include "res/resource.h"
#include "store/clock.h"
#include "ui/startintervall.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

// Current time of day, the time picked, and whether the dialog keeps the picked time.
struct Case {
    int nowHour, nowMinute, nowSecond;
    int pickHour, pickMinute, pickSecond;
    bool accepted;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "now " << c.nowHour << ':' << c.nowMinute << ':' << c.nowSecond << " picked "
        << c.pickHour << ':' << c.pickMinute << ':' << c.pickSecond;
}

class StartTime : public ::testing::TestWithParam<Case> {};

TEST_P(StartTime, IsComparedWithThePcsTimeOfDay) {
    const Case& c = GetParam();
    const std::time_t now = LocalTimeToday(c.nowHour, c.nowMinute, c.nowSecond);
    // The dialog reads the time through the store clock, so every case runs at its own fixed
    // moment.
    store::ScopedClock clock([now] { return now; });
    UiDriver driver;
    ui::CStartIntervall dialog;
    // Set to -1 beforehand, so the test can see whether the dialog wrote a value.
    dialog.m_start = -1;
    driver.Expect(res::IDD_STARTINTERVALL, [&](window::Dialog& d) {
        PickTime(d, res::IDC_STARTZEIT, LocalTimeToday(c.pickHour, c.pickMinute, c.pickSecond));
        Click(d, window::IDOK);
        // A refused time leaves the dialog open after the message box.
        if (!d.IsEnded()) {
            // The picker went back to now; OK in the same minute takes it.
            auto* picker = d.GetDlgItem<window::DateTimeCtrl>(res::IDC_STARTZEIT);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->GetTime(), now);
            PressEnter(d);
        }
    });
    EXPECT_EQ(dialog.DoModal(), window::IDOK);
    if (c.accepted) {
        EXPECT_TRUE(driver.boxes.empty());
        // Only hour and minute count: now 14:30:40 accepts 14:30:00 but refuses 14:29:59, and
        // 14:31:59 gives 14<<8|31, which is 3615.
        EXPECT_EQ(dialog.m_start, c.pickHour << 8 | c.pickMinute);
    } else {
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].text,
                  "Die Intervall-Startzeit darf nicht in der Vergangenheit liegen");
        EXPECT_EQ(driver.boxes[0].caption, "Startzeit liegt in der Vergangenheit");
        EXPECT_EQ(driver.boxes[0].type, window::MB_ICONHAND | window::MB_OK);
        // After a refusal, Enter takes the picker's reset value, so now 14:30 gives 3614.
        EXPECT_EQ(dialog.m_start, c.nowHour << 8 | c.nowMinute);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, StartTime,
    ::testing::Values(Case{14, 30, 40, 14, 30, 0, true}, Case{14, 30, 40, 14, 29, 59, false},
                      Case{14, 30, 40, 14, 31, 59, true}, Case{14, 30, 40, 15, 0, 0, true},
                      Case{14, 30, 40, 13, 59, 0, false}, Case{23, 50, 0, 0, 10, 0, false},
                      Case{0, 0, 0, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        // The longest name has 22 characters, well within 48.
        char name[48];
        std::snprintf(name, sizeof name, "Now%02d%02d%02d_Picked%02d%02d%02d", c.nowHour,
                      c.nowMinute, c.nowSecond, c.pickHour, c.pickMinute, c.pickSecond);
        return std::string(name);
    });

// Enter takes a digit still waiting for its second as typed: 01:30 is refused, 16:30 accepted.
TEST(StartTime, DigitsTypedAfterAClickCountWhenEnterIsPressed) {
    const std::time_t now = LocalTimeToday(14, 30, 40);
    store::ScopedClock clock([now] { return now; });
    UiDriver driver;
    ui::CStartIntervall dialog;
    driver.Expect(res::IDD_STARTINTERVALL, [](window::Dialog& d) {
        // Section 0 is the hour: typing "1" and then Enter gives 01:30, which is refused; typing
        // "16" and then Enter gives 16:30.
        ClickTimeSection(d, res::IDC_STARTZEIT, 0);
        TypeKeys(d, "1");
        PressEnter(d);
        ASSERT_FALSE(d.IsEnded());
        ClickTimeSection(d, res::IDC_STARTZEIT, 0);
        TypeKeys(d, "16");
        PressEnter(d);
    });
    EXPECT_EQ(dialog.DoModal(), window::IDOK);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].caption, "Startzeit liegt in der Vergangenheit");
    // One message box from the first Enter, and 16<<8|30 from the second.
    EXPECT_EQ(dialog.m_start, 16 << 8 | 30);
}

TEST(StartTime, StartsAtNowAndEscapeOrCloseBoxCancel) {
    const std::time_t now = LocalTimeToday(9, 15, 0);
    store::ScopedClock clock([now] { return now; });
    UiDriver driver;
    // Runs the same dialog once with Escape and once with the close box; the Cancel button is
    // hidden, yet both still cancel.
    for (const bool closeBox : {false, true}) {
        ui::CStartIntervall dialog;
        dialog.m_start = -1;
        driver.Expect(res::IDD_STARTINTERVALL, [&](window::Dialog& d) {
            auto* picker = d.GetDlgItem<window::DateTimeCtrl>(res::IDC_STARTZEIT);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->GetTime(), now);
            EXPECT_FALSE(d.GetDlgItem(window::IDCANCEL)->IsWindowVisible());
            closeBox ? PressCloseBox(d) : PressEscape(d);
        });
        EXPECT_EQ(dialog.DoModal(), window::IDCANCEL);
        // Cancelling leaves m_start unchanged.
        EXPECT_EQ(dialog.m_start, -1);
    }
    EXPECT_TRUE(driver.boxes.empty());
}

}  // namespace
}  // namespace korvo::uitest
