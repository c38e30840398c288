// "Übertragen" and "Uhrzeit synchronisieren" against the controller emulator.
#include <gtest/gtest.h>

#include <ostream>

#include "devicefixture.h"
#include "platform/window/waitcursor.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

using window::MB_ICONHAND;
using window::MB_ICONINFORMATION;
using window::MB_OK;

// Compared byte for byte, including the "\r\n" break, with the UTF-8 texts that the driver
// records.
constexpr const char* kAccessError =
    "Auf die Tamsel Korvo Pelmarin konnte nicht zugegriffen werden. \r\nBitte prüfen Sie, ob das "
    "Gerät korrekt angeschlossen ist und starten Sie das Programm neu.";
constexpr const char* kTransferError =
    "Während der Übertragung ist ein Fehler aufgetreten! \r\nBitte prüfen Sie, ob das Gerät "
    "korrekt angeschlossen ist und starten Sie die Übertragung erneut.";

class Transfer : public DeviceTest {
protected:
    // The start-time dialog answered with 14:35.
    void ExpectStartTime() {
        // Queued for the next modal dialog. PickTime changes only the time of day, so the picker
        // keeps today's date.
        driver.Expect(res::IDD_STARTINTERVALL, [this](window::Dialog& d) {
            PickTime(d, res::IDC_STARTZEIT, LocalTimeToday(14, 35, 0));
            Click(d, window::IDOK);
        });
    }
    // A finished or failed command must leave exactly one box, owned by the main view and shown
    // without the wait cursor, and afterwards the port must be closed and the cursor restored.
    // Asserting the count first keeps boxes[0] from being read when it is absent.
    void ExpectOnlyBox(const char* caption, const char* text, unsigned type) {
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].caption, caption);
        EXPECT_EQ(driver.boxes[0].text, text);
        EXPECT_EQ(driver.boxes[0].type, type);
        EXPECT_EQ(driver.boxes[0].owner, &View());
        EXPECT_FALSE(driver.boxes[0].waitCursor);
        EXPECT_FALSE(View().IsPortOpen());
        EXPECT_FALSE(window::IsWaitCursorShown());
    }
};

TEST_F(Transfer, SendsClockEveryMacroAndEndWithTheStartTime) {
    const store::MakroTable table = SampleTable();
    AttachController();
    Start(&table);
    // A snapshot of DatBytes() taken before the transfer, to show at the end that sending does not
    // change it.
    const std::string before = DatBytes();
    ExpectStartTime();
    Command(res::ID_UEBERTRAGEN);
    // One letter per request: T for the clock, five D frames, then E.
    EXPECT_EQ(controller->Letters(), "TDDDDDE");
    const auto requests = controller->Requests();
    // Requests 1 to 5 are the D frames. Bytes 11 and 12 of each carry the start hour and minute,
    // 14 and 35, as answered in ExpectStartTime.
    for (std::size_t i = 1; i <= 5; ++i) {
        ASSERT_GT(requests[i].size(), 12u);
        EXPECT_EQ(requests[i][11], 14);
        EXPECT_EQ(requests[i][12], 35);
    }
    ExpectOnlyBox("Übertragung abgeschlossen", "Übertragung erfolgreich abgeschlossen.",
                  MB_ICONINFORMATION | MB_OK);
    EXPECT_EQ(driver.dialogs, std::vector<int>{res::IDD_STARTINTERVALL});
    EXPECT_EQ(DatBytes(), before);
}

TEST_F(Transfer, EmptyTableSaysSoAndTouchesNoBridge) {
    // Runs once without and once with a controller. app.reset() and clearing boxes give each round
    // a fresh application and box list, while dialogs keeps growing and is checked only once at
    // the end.
    for (const bool attached : {false, true}) {
        attached ? AttachController() : NoController();
        app.reset();
        driver.boxes.clear();
        Start();
        Command(res::ID_UEBERTRAGEN);
        ExpectOnlyBox("Keine Makros vorhanden",
                      "Es sind keine Makros vorhanden, die übertragen werden könnten!",
                      MB_ICONINFORMATION | MB_OK);
        if (attached) {
            // An empty table is refused before any request reaches the controller.
            EXPECT_EQ(controller->Letters(), "");
        }
    }
    EXPECT_TRUE(driver.dialogs.empty());
}

TEST_F(Transfer, WithoutControllerBothCommandsShowZugriffsfehler) {
    const store::MakroTable table = SampleTable();
    NoController();
    Start(&table);
    // Both commands fail the same way when nothing answers. Boxes are cleared between them so that
    // ExpectOnlyBox sees only the current command's box.
    for (const int command : {res::ID_UEBERTRAGEN, res::ID_UHRZEIT_SYNC}) {
        driver.boxes.clear();
        Command(command);
        ExpectOnlyBox("Zugriffsfehler", kAccessError, MB_ICONHAND | MB_OK);
    }
    EXPECT_TRUE(driver.dialogs.empty());
}

TEST_F(Transfer, CancelledStartTimeSendsNothingAndFreesTheBridge) {
    const store::MakroTable table = SampleTable();
    AttachController();
    Start(&table);
    driver.Expect(res::IDD_STARTINTERVALL, [](window::Dialog& d) { PressEscape(d); });
    Command(res::ID_UEBERTRAGEN);
    EXPECT_EQ(controller->Letters(), "");
    EXPECT_TRUE(driver.boxes.empty());
    // The port is closed after the cancel. The second transfer then sends the full sequence and
    // shows a second start-time dialog.
    EXPECT_FALSE(View().IsPortOpen());
    // The next transfer opens the bridge and asks again.
    ExpectStartTime();
    Command(res::ID_UEBERTRAGEN);
    EXPECT_EQ(controller->Letters(), "TDDDDDE");
    // Both the cancelled and the answered start-time dialog are counted.
    EXPECT_EQ(driver.dialogs.size(), 2u);
}

// A controller that fails one request of the transfer: the requests up to it, then the box.
struct TransferFault {
    const char* name;
    char letter;
    testsupport::Fault fault;
    // The first request with that letter is 1. For example, 2 with 'D' hits the second macro
    // frame, so the expected letters end at "TDD".
    int nth;  // of the requests with that letter
    // The letters the controller received before the transfer gave up, including the failing
    // request.
    const char* letters;
};

void PrintTo(const TransferFault& f, std::ostream* os) { *os << f.name; }

class TransferFailure : public Transfer, public ::testing::WithParamInterface<TransferFault> {};

TEST_P(TransferFailure, EndsWithTheFailureBox) {
    const TransferFault& f = GetParam();
    const store::MakroTable table = SampleTable();
    AttachController();
    // Set before Start, so the fault is in place from the first request on.
    controller->SetFault(f.letter, f.fault, f.nth);
    Start(&table);
    ExpectStartTime();
    Command(res::ID_UEBERTRAGEN);
    EXPECT_EQ(controller->Letters(), f.letters);
    ExpectOnlyBox("Übertragungsfehler", kTransferError, MB_ICONHAND | MB_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransferFailure,
    ::testing::Values(
        // Without the clock acknowledged no macro is sent.
        TransferFault{"ClockNotAcknowledged", 'T', testsupport::Fault::WrongLetter, 1, "T"},
        TransferFault{"SilentAtTheEnd", 'E', testsupport::Fault::Silent, 1, "TDDDDDE"},
        // A failed macro frame stops the transfer.
        TransferFault{"SecondMacroRefused", 'D', testsupport::Fault::WrongLetter, 2, "TDD"}),
    [](const ::testing::TestParamInfo<TransferFault>& info) { return info.param.name; });

TEST_F(Transfer, SyncTimeSetsTheClockAlsoWithoutMacros) {
    AttachController();
    Start();
    Command(res::ID_UHRZEIT_SYNC);
    // Only the clock request is sent; syncing needs neither macros nor a start time.
    EXPECT_EQ(controller->Letters(), "T");
    ExpectOnlyBox("Übertragung abgeschlossen",
                  "Die Uhrzeit wurde erfolgreich mit der aktuellen Systemzeit synchronisiert.",
                  MB_ICONINFORMATION | MB_OK);
    EXPECT_TRUE(driver.dialogs.empty());
}

TEST_F(Transfer, SyncTimeNotAcknowledgedShowsTheFailureBox) {
    AttachController();
    controller->SetFault('T', testsupport::Fault::WrongLetter);
    Start();
    Command(res::ID_UHRZEIT_SYNC);
    ExpectOnlyBox("Übertragungsfehler", kTransferError, MB_ICONHAND | MB_OK);
    // The bridge is free again.
    Command(res::ID_UHRZEIT_SYNC);
    // The second sync sends its own T, so the failed first attempt left the bridge usable.
    EXPECT_EQ(controller->Letters(), "TT");
}

}  // namespace
}  // namespace korvo::uitest
