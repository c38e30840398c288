// " Sender\r\nanlernen" in the macro dialog of the running program, against the controller
// emulator on a pseudo-terminal, and without a controller.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "devicefixture.h"
#include "platform/window/combobox.h"
#include "platform/window/testing.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "store/makrofile.h"
#include "ui/messages.h"

namespace korvo::uitest {
namespace {

using testsupport::Fault;
using window::MB_ICONHAND;
using window::MB_OK;

// The caption of the learning-failure box; the access-error box has its own caption.
constexpr const char* kTitle = "Tamsel Korvo Pelmarin";
// The button starts with a leading blank. After any click with a controller attached it shows
// kAfterText, whether learning succeeded or failed. Without a controller it keeps this template
// text.
constexpr const char* kTemplateText = " Sender\r\nanlernen";
constexpr const char* kAfterText = "Sender\r\nanlernen";
// The one text the button is painted with at once while the program waits for a telegram; Begin's
// hook records it.
constexpr const char* kWaitingText = "Warten auf\r\nSender";

// The trigger of the opened macro as the dialog shows it.
struct Trigger {
    std::string houseCode;
    std::string address;
    // Both edit fields are checked to share one state, so a single flag holds it.
    bool enabled;  // both fields
    // Entry 30 is what the dialog shows for a record without a trigger (kNoTriggerShown); OK
    // stores 30 when no entry is selected.
    int command;   // selected entry, -1 for none
    bool operator==(const Trigger&) const = default;
};

// gtest calls this to print a Trigger in failure messages.
void PrintTo(const Trigger& t, std::ostream* os) {
    *os << '"' << t.houseCode << "\" \"" << t.address << "\" "
        << (t.enabled ? "enabled" : "disabled") << " command " << t.command;
}

// Reads the trigger as shown. It flags a failure if the two fields differ in their enabled state
// and then reports the house-code field's state. The command is the combo box's current selection.
Trigger Shown(window::Dialog& d) {
    const bool house = d.GetDlgItem(res::IDC_SENDER_HAUSCODE)->IsWindowEnabled();
    const bool address = d.GetDlgItem(res::IDC_SENDER_ADRESSE)->IsWindowEnabled();
    EXPECT_EQ(house, address) << "the two trigger fields differ in their state";
    return {d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), d.GetDlgItemText(res::IDC_SENDER_ADRESSE),
            house, d.GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL)->GetCurSel()};
}

// Row 0 has no radio trigger, row 1 has 44443333 / 2222 / "Ein (auf Helligkeitsstufe 3)".
enum : int { kNoTrigger, kWithTrigger };
// A record holding kNoTriggerCommand shows empty, disabled fields with entry 30 selected.
const Trigger kNoTriggerShown{"", "", false, 30};
const Trigger kWithTriggerShown{"44443333", "2222", true, 3};

// Row 1's codes are stored through EncodeDigits with 8 and 4 digits; the address is cast down to
// one byte. Its flags and time are set so that a test can check that learning leaves them alone.
store::MakroTable LearnTable() {
    store::MakroTable table;
    table.houseCode = 12341234;
    table.macros[0].name = "Ohne Sender";
    table.macros[0].command = store::kNoTriggerCommand;
    store::Makro& m = table.macros[1];
    m.name = "Mit Sender";
    m.houseCode = store::EncodeDigits(44443333, 8);
    m.address = static_cast<std::uint8_t>(store::EncodeDigits(2222, 4));
    m.command = 3;
    m.flags = 0x02;
    m.time = 0x0700;
    // Only the first two slots count as macros.
    table.count = 2;
    return table;
}

class Learn : public DeviceTest {
protected:
    // Start receives the address of m_table, which is const, so the test can later compare the
    // shown and saved tables with it. m_dat is the saved file as it stood right after starting.
    // With a controller, m_idle is the count of descriptors open on the emulator's device at rest;
    // ExpectPortClosed compares against it.
    void Begin() {
        Start(&m_table);
        m_dat = DatBytes();
        if (controller) {
            m_line = controller->DevicePath();
            m_idle = OpenDescriptors(m_line);
        }
        // What the button said each time the layer painted it at once.
        driver.onUpdateWindow = [this](const window::Wnd& wnd) {
            EXPECT_EQ(wnd.GetDlgCtrlID(), res::IDC_ANLERNEN);
            m_painted.push_back(wnd.GetWindowText());
        };
    }

    // The script is registered before the double-click, because the double-click opens the dialog
    // the script must act on.
    void OpenRow(int row, UiDriver::Script script) {
        driver.Expect(res::IDD_MAKROATTRIBUTES, std::move(script));
        DoubleClickRow(List(), row);
    }

    // Without a controller there is no device line to check, so this does nothing.
    void ExpectPortClosed() {
        if (controller) {
            EXPECT_EQ(OpenDescriptors(m_line), m_idle) << "the port stayed open";
        }
    }

    // The macro held in the list's table in memory, as distinct from DatTable(), which reads the
    // saved file.
    store::Makro& Record(int row) { return List().table.macros[row]; }

    const store::MakroTable m_table = LearnTable();
    std::string m_dat;
    std::string m_line;
    int m_idle = 0;
    std::vector<std::string> m_painted;
};

// Without a controller each click shows only the access-error box, owned by the dialog. The button
// keeps its template text, and the fields stay unchanged.
TEST_F(Learn, WithoutAControllerShowsOnlyZugriffsfehler) {
    NoController();
    Begin();
    for (const int row : {kNoTrigger, kWithTrigger}) {
        // The box count is reset for each row, so that after the n-th click exactly n boxes are
        // expected.
        driver.boxes.clear();
        OpenRow(row, [this, row](window::Dialog& d) {
            const Trigger before = Shown(d);
            EXPECT_EQ(before, row == kNoTrigger ? kNoTriggerShown : kWithTriggerShown);
            for (int click = 1; click <= 2; ++click) {
                Click(d, res::IDC_ANLERNEN);
                EXPECT_FALSE(d.IsEnded());
                // One box per click: a second click is refused the same way, rather than being
                // swallowed.
                ASSERT_EQ(driver.boxes.size(), static_cast<std::size_t>(click));
                const UiDriver::Box& box = driver.boxes.back();
                EXPECT_EQ(box.caption, "Zugriffsfehler");
                EXPECT_EQ(box.text, Utf8(ui::kAccessErrorText));
                EXPECT_EQ(box.type, MB_ICONHAND | MB_OK);
                EXPECT_EQ(box.owner, &d);
                EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kTemplateText);
                EXPECT_EQ(Shown(d), before);
            }
            Click(d, window::IDOK);
        });
    }
    // An empty m_painted means the button was never painted as waiting.
    EXPECT_TRUE(m_painted.empty()) << "it waited for a sender";
    // OK with nothing learned saves a table equal to the original.
    EXPECT_EQ(store::SerializeTable(DatTable()), store::SerializeTable(m_table));
}

// houseCode, address and commandByte are the raw telegram the emulator sends; learned is what the
// dialog then shows; storedCommand is what OK writes to the record.
struct TelegramCase {
    const char* name;
    std::uint16_t houseCode;
    std::uint8_t address;
    std::uint8_t commandByte;
    int row;
    Trigger learned;
    std::uint8_t storedCommand;
};

void PrintTo(const TelegramCase& c, std::ostream* os) { *os << c.name; }

class LearnTelegram : public Learn, public ::testing::WithParamInterface<TelegramCase> {};

TEST_P(LearnTelegram, FillsTheTriggerWhichOkStores) {
    const TelegramCase& c = GetParam();
    AttachController();
    // The telegram is set before Begin, so the emulator already has it when the first request
    // arrives.
    controller->SetTelegram(c.houseCode, c.address, c.commandByte);
    Begin();
    OpenRow(c.row, [this, &c](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kTemplateText);
        Click(d, res::IDC_ANLERNEN);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(driver.boxes.empty());
        // One request letter reached the emulator, and the button was painted as waiting exactly
        // once.
        EXPECT_EQ(controller->Letters(), "A");
        EXPECT_EQ(m_painted, (std::vector<std::string>{kWaitingText}));
        EXPECT_EQ(Shown(d), c.learned);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kAfterText);
        ExpectPortClosed();
        // Nothing reaches the record before OK.
        EXPECT_EQ(store::SerializeTable(List().table), store::SerializeTable(m_table));
        Click(d, window::IDOK);
    });
    // Both the record in memory and the saved file take the telegram's raw house code and address
    // and the learned command; the name and flags stay as they were.
    const store::Makro& r = Record(c.row);
    EXPECT_EQ(r.houseCode, c.houseCode);
    EXPECT_EQ(r.address, c.address);
    EXPECT_EQ(r.command, c.storedCommand);
    const store::Makro saved = DatTable().macros[c.row];
    EXPECT_EQ(saved.houseCode, c.houseCode);
    EXPECT_EQ(saved.address, c.address);
    EXPECT_EQ(saved.command, c.storedCommand);
    EXPECT_EQ(saved.name, m_table.macros[c.row].name);
    EXPECT_EQ(saved.flags, m_table.macros[c.row].flags);
}

// Each two bits of the house code and address, high bits first, give one digit from 1 to 4: 0x1B
// is 00 01 10 11, which shows as 1234, and 0xE4 shows as 4321. The command entry is the command
// byte with bit 5 (0x20) cleared: both 0x31 and 0x11 give 17, and 0x20 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Telegrams, LearnTelegram,
    ::testing::Values(
        // The telegram of the worked example; the fields of "nicht verwendet" are enabled and
        // filled.
        TelegramCase{
            "OldLevel", 0x1B1B, 0x1B, 0x11, kNoTrigger, {"12341234", "1234", true, 17}, 17},
        TelegramCase{
            "Bit5IsCleared", 0x1B1B, 0x1B, 0x31, kNoTrigger, {"12341234", "1234", true, 17}, 17},
        TelegramCase{
            "HighestCode", 0x1B1B, 0x1B, 0x1F, kNoTrigger, {"12341234", "1234", true, 29}, 29},
        // No command has these codes: no entry is selected, and OK stores "nicht verwendet".
        TelegramCase{"CodeWithoutCommand",
                     0x1B1B,
                     0x1B,
                     0x17,
                     kNoTrigger,
                     {"12341234", "1234", true, -1},
                     30},
        TelegramCase{"CodeAboveTheMap",
                     0x1B1B,
                     0x1B,
                     0xC0,
                     kWithTrigger,
                     {"12341234", "1234", true, -1},
                     30},
        TelegramCase{
            "ReplacesATrigger", 0xE4E4, 0x55, 0x20, kWithTrigger, {"43214321", "2222", true, 0}, 0},
        TelegramCase{
            "AllOnes", 0x0000, 0x00, 0x12, kWithTrigger, {"11111111", "1111", true, 18}, 18},
        TelegramCase{
            "AllFours", 0xFFFF, 0xFF, 0x1C, kNoTrigger, {"44444444", "4444", true, 26}, 26}),
    [](const ::testing::TestParamInfo<TelegramCase>& info) { return info.param.name; });

// Learned fields shown in the dialog are dropped on Cancel. The table in memory and the file bytes
// stay as they were at start.
TEST_F(Learn, CancelKeepsTheRecordsTrigger) {
    AttachController();
    controller->SetTelegram(0x1B1B, 0x1B, 0x11);
    Begin();
    OpenRow(kWithTrigger, [](window::Dialog& d) {
        Click(d, res::IDC_ANLERNEN);
        EXPECT_EQ(Shown(d), (Trigger{"12341234", "1234", true, 17}));
        Click(d, window::IDCANCEL);
    });
    EXPECT_EQ(store::SerializeTable(List().table), store::SerializeTable(m_table));
    EXPECT_EQ(DatBytes(), m_dat);
    // The dialog opened again shows the record, not what was learned.
    OpenRow(kWithTrigger, [](window::Dialog& d) {
        EXPECT_EQ(Shown(d), kWithTriggerShown);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kTemplateText);
        PressEscape(d);
    });
}

// Each click sends a fresh request ("AA") and closes the port again. The second telegram (0xE4E4,
// 0x55, 0x1F) replaces the first in full, and OK stores it: house code 0xE4E4 and command 0x1F,
// which is 31 with bit 5 cleared, giving 29.
TEST_F(Learn, EachClickOpensThePortAgainAndTheNextTelegramReplacesTheFields) {
    AttachController();
    controller->SetTelegram(0x1B1B, 0x1B, 0x11);
    Begin();
    OpenRow(kNoTrigger, [this](window::Dialog& d) {
        Click(d, res::IDC_ANLERNEN);
        EXPECT_EQ(Shown(d), (Trigger{"12341234", "1234", true, 17}));
        ExpectPortClosed();
        controller->SetTelegram(0xE4E4, 0x55, 0x1F);
        Click(d, res::IDC_ANLERNEN);
        EXPECT_EQ(Shown(d), (Trigger{"43214321", "2222", true, 29}));
        ExpectPortClosed();
        EXPECT_EQ(controller->Letters(), "AA");
        EXPECT_EQ(m_painted, (std::vector<std::string>{kWaitingText, kWaitingText}));
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kAfterText);
        EXPECT_TRUE(driver.boxes.empty());
        Click(d, window::IDOK);
    });
    EXPECT_EQ(DatTable().macros[kNoTrigger].command, 29);
    EXPECT_EQ(DatTable().macros[kNoTrigger].houseCode, 0xE4E4);
}

TEST_F(Learn, WartenAufSenderIsOnTheScreenWhileItWaits) {
    AttachController();
    controller->SetTelegram(0x1B1B, 0x1B, 0x11);
    // A 300 ms delay makes the program wait, so the waiting text has time to be painted.
    controller->SetTelegramDelay(std::chrono::milliseconds(300));
    Begin();
    OpenRow(kNoTrigger, [this](window::Dialog& d) {
        // The window must be exposed before the screen grab can show the button.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window::NativeWidget(d)));
        const window::Wnd& button = *d.GetDlgItem(res::IDC_ANLERNEN);
        // The button as drawn with its template text, for comparison while waiting.
        const QImage before = Drawn(button);
        int calls = 0;
        // This replaces Begin's hook for this test. It checks, at the moment of the paint, that
        // the screen matches the button's own drawing and differs from the template's picture, so
        // the waiting text actually reached the screen and not only the control.
        driver.onUpdateWindow = [&](const window::Wnd& wnd) {
            ++calls;
            EXPECT_EQ(&wnd, d.GetDlgItem(res::IDC_ANLERNEN));
            EXPECT_EQ(wnd.GetWindowText(), kWaitingText);
            // The request is acknowledged and the telegram not yet read.
            EXPECT_EQ(controller->Letters(), "A");
            const QImage onScreen = OnScreen(button);
            EXPECT_TRUE(onScreen == Drawn(button))
                << "the screen does not show the button as it is";
            EXPECT_FALSE(onScreen == before) << "the screen still shows the template's text";
        };
        Click(d, res::IDC_ANLERNEN);
        // Exactly one immediate paint happens during the wait.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kAfterText);
        EXPECT_EQ(Shown(d), (Trigger{"12341234", "1234", true, 17}));
        PressEscape(d);
    });
}

struct FailureCase {
    const char* name;
    // Each fault applies to the first request of its letter only. That is why a retry can succeed
    // with the same settings.
    std::vector<std::pair<char, Fault>> faults;  // of the first request of each letter
    std::chrono::milliseconds telegramDelay;
    bool waited;  // the controller acknowledged, so the button said "Warten auf\r\nSender"
    int row;
    bool retry;  // a second click then learns (not while a late telegram is still pending)
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LearnFailure : public Learn, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LearnFailure, ShowsTheMessageAndLeavesTheFields) {
    const FailureCase& c = GetParam();
    AttachController();
    controller->SetTelegram(0x1B1B, 0x1B, 0x11);
    // The faults and the delay are set before Begin, so the first click meets them.
    for (const auto& [letter, fault] : c.faults) controller->SetFault(letter, fault);
    controller->SetTelegramDelay(c.telegramDelay);
    Begin();
    OpenRow(c.row, [this, &c](window::Dialog& d) {
        const Trigger before = Shown(d);
        Click(d, res::IDC_ANLERNEN);
        EXPECT_FALSE(d.IsEnded());
        ASSERT_EQ(driver.boxes.size(), 1u);
        const UiDriver::Box& box = driver.boxes[0];
        EXPECT_EQ(box.text, "Fehler beim Anlernen bzw. kein Sender empfangen");
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.type, MB_OK);
        EXPECT_EQ(box.owner, &d);
        // The waiting text is painted only in cases where the controller acknowledged the request.
        EXPECT_EQ(m_painted,
                  c.waited ? std::vector<std::string>{kWaitingText} : std::vector<std::string>{});
        // Even after a failure the button shows kAfterText and the fields stay as before.
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kAfterText);
        EXPECT_EQ(Shown(d), before);
        ExpectPortClosed();
        if (c.retry) {
            // A 50 ms delay lets the second request receive its telegram in time.
            controller->SetTelegramDelay(std::chrono::milliseconds(50));
            Click(d, res::IDC_ANLERNEN);
            // The successful retry adds no box, and it shows the learned fields.
            EXPECT_EQ(driver.boxes.size(), 1u);
            EXPECT_EQ(Shown(d), (Trigger{"12341234", "1234", true, 17}));
            EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), kAfterText);
            ExpectPortClosed();
        }
        // Cancel then leaves the table and file unchanged, even when a retry had learned
        // something.
        Click(d, window::IDCANCEL);
    });
    EXPECT_EQ(store::SerializeTable(List().table), store::SerializeTable(m_table));
    EXPECT_EQ(DatBytes(), m_dat);
}

using std::chrono::milliseconds;

// "TelegramTooLate" waits 16.5 s, past the 15 s limit. It does not retry, because the late
// telegram would still be pending. A fault on 'A' prevents the acknowledgement, so the button is
// never painted as waiting; 'a' is also silenced there.
INSTANTIATE_TEST_SUITE_P(
    Faults, LearnFailure,
    ::testing::Values(
        // The sender is not operated within the 15 s of the telegram.
        FailureCase{"NoTelegram", {{'a', Fault::Silent}}, milliseconds(50), true, kNoTrigger, true},
        FailureCase{"TelegramTooLate", {}, milliseconds(16500), true, kWithTrigger, false},
        FailureCase{"DamagedTelegram",
                    {{'a', Fault::BadChecksum}},
                    milliseconds(50),
                    true,
                    kWithTrigger,
                    true},
        // A controller that did not take the request sends no telegram.
        FailureCase{"NoAcknowledgement",
                    {{'A', Fault::Silent}, {'a', Fault::Silent}},
                    milliseconds(50),
                    false,
                    kNoTrigger,
                    true},
        FailureCase{"WrongAcknowledgement",
                    {{'A', Fault::WrongLetter}, {'a', Fault::Silent}},
                    milliseconds(50),
                    false,
                    kWithTrigger,
                    true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvo::uitest
