// Dialog 100 "Info über Korvo Pelmarin" with and without the controller.
#include <gtest/gtest.h>

#include <ostream>

#include "devicefixture.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

// Fixture that opens the information dialog through the application command and reads its texts
// while it runs.
class About : public DeviceTest {
protected:
    struct Texts {
        std::string software, firmware, clock;
    };
    // The script is queued before the command that opens the dialog, and it fills texts and ends
    // the dialog with OK, so the texts are complete once Command returns.
    Texts Open() {
        Texts texts;
        driver.Expect(res::IDD_ABOUTBOX, [&texts, this](window::Dialog& d) {
            // Kept so a test can compare a message box's owner with it; after the dialog ends it
            // is only compared by address.
            dialog = &d;
            texts.firmware = Utf8(d.GetDlgItemText(res::IDC_FIRMWARE));
            texts.clock = Utf8(d.GetDlgItemText(res::IDC_UHRZEIT));
            EXPECT_TRUE(d.GetDlgItem(window::IDOK)->HasFocus());
            Click(d, window::IDOK);
        });
        Command(res::ID_APP_ABOUT);
        return texts;
    }
    const window::Dialog* dialog = nullptr;
};

TEST_F(About, ShowsFirmwareVersionAndControllerClock) {
    AttachController();
    controller->SetClock({0x05, 0x03, 0x24, 0x09, 0x07, 0x30});
    Start();
    // The version is shown as its hundreds, a point and two more digits: 1234 gives 12.34, 5 gives
    // 0.05, 102 gives 1.02.
    for (const auto& [version, text] :
         std::vector<std::pair<std::uint16_t, const char*>>{{1234, "Firmware Version: 12.34"},
                                                            {5, "Firmware Version: 0.05"},
                                                            {102, "Firmware Version: 1.02"}}) {
        controller->SetFirmwareVersion(version);
        const Texts texts = Open();
        EXPECT_EQ(texts.firmware, text);
        EXPECT_EQ(texts.clock, "05.03.2024  09:07:30");
    }
    // Each of the three openings asks F and then t of the controller, and no error box comes up.
    EXPECT_EQ(controller->Letters(), "FtFtFt");
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(About, WithoutControllerShowsZugriffsfehlerThenNotAvailable) {
    NoController();
    Start();
    const Texts texts = Open();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].caption, "Zugriffsfehler");
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONHAND | window::MB_OK);
    // The error box belongs to the running information dialog.
    EXPECT_EQ(driver.boxes[0].owner, dialog);
    EXPECT_EQ(texts.firmware, "Firmware Version: n.a.");
    EXPECT_EQ(texts.clock, " ");
}

// A controller that fails one query: the queries up to it, then the "n.a." texts.
struct QueryFault {
    const char* name;
    char letter;
    testsupport::Fault fault;
    const char* letters;
};

// Lets gtest print the parameter by its name instead of dumping its bytes.
void PrintTo(const QueryFault& f, std::ostream* os) { *os << f.name; }

class AboutFailure : public About, public ::testing::WithParamInterface<QueryFault> {};

TEST_P(AboutFailure, GivesTheNotAvailableTexts) {
    const QueryFault& f = GetParam();
    AttachController();
    controller->SetFirmwareVersion(1234);
    // The fault strikes the query with this letter; Letters shows the queries made up to that
    // point, so a clock fault still shows the F before it.
    controller->SetFault(f.letter, f.fault);
    Start();
    const Texts texts = Open();
    EXPECT_EQ(controller->Letters(), f.letters);
    EXPECT_EQ(texts.firmware, "Firmware Version: n.a.");
    EXPECT_EQ(texts.clock, " ");
    EXPECT_TRUE(driver.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AboutFailure,
    ::testing::Values(
        // The version came, yet without the clock neither is shown.
        QueryFault{"BrokenClockReply", 't', testsupport::Fault::HangUp, "Ft"},
        // A failed version query asks no clock.
        QueryFault{"FirmwareRefused", 'F', testsupport::Fault::WrongLetter, "F"}),
    [](const ::testing::TestParamInfo<QueryFault>& info) { return info.param.name; });

}  // namespace
}  // namespace korvo::uitest
