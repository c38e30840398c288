// The window layer's controls as the dialogs rely on them: line ends, mnemonics, what an edit
// accepts, lists without edit field, the arrow keys within a group, owners of windows opened
// while a dialog runs, and painting before the thread blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <string>

#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/dialog.h"
#include "platform/window/edit.h"
#include "platform/window/messagebox.h"
#include "platform/window/testing.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

using window::ControlKind;
using window::ControlTemplate;
namespace st = window::style;

constexpr unsigned V = st::kVisible;
constexpr unsigned T = st::kTabStop;

enum : int {
    kLine = 101,
    kMulti = 102,
    kTwoLines = 103,
    kCentred = 104,
    kLiteral = 105,
    kList = 106,
    kGroupStart = 107,
    kCheck = 108,
};

constexpr std::array kControls{
    ControlTemplate{kLine, ControlKind::Edit, "", 8, 8, 80, 13,
                    V | T | st::kBorder | st::kAutoHScroll},
    ControlTemplate{kMulti, ControlKind::Edit, "", 8, 24, 80, 28,
                    V | T | st::kBorder | st::kMultiLine | st::kAutoHScroll},
    ControlTemplate{kTwoLines, ControlKind::PushButton, "Zwei\r\nZeilen", 100, 8, 45, 28,
                    V | T | st::kMultiLine},
    ControlTemplate{kCentred, ControlKind::Static, "Mi&tte", 8, 56, 60, 8, V | st::kCenter},
    ControlTemplate{kLiteral, ControlKind::Static, "A&&B &C", 80, 56, 60, 8, V | st::kNoPrefix},
    ControlTemplate{kList, ControlKind::ComboBox, "", 8, 68, 60, 48,
                    V | T | st::kDropList | st::kVScroll},
    ControlTemplate{kGroupStart, ControlKind::PushButton, "Gruppe", 100, 70, 45, 14,
                    V | T | st::kGroup},
    ControlTemplate{kCheck, ControlKind::CheckBox, "Haken", 100, 88, 45, 10, V | T},
    ControlTemplate{window::IDOK, ControlKind::PushButton, "OK", 150, 8, 40, 14,
                    V | T | st::kDefault},
    ControlTemplate{window::IDCANCEL, ControlKind::PushButton, "Abbrechen", 150, 26, 40, 14, V | T},
    // Drawn over the buttons it frames, as in the macro dialog.
    ControlTemplate{window::kNoId, ControlKind::GroupBox, "Rahmen", 96, 64, 52, 38, V},
};

constexpr window::DialogTemplate kTemplate{990, "Probe", "MS Sans Serif", 8, 200, 110, kControls};

QWidget* Widget(window::Wnd& parent, int id) {
    return window::NativeWidget(*parent.GetDlgItem(id));
}

class Controls : public ::testing::Test {
protected:
    // Runs `script` inside the running test dialog and returns its result.
    int Run(const UiDriver::Script& script) {
        window::Dialog dialog(kTemplate);
        driver.Expect(kTemplate.id, script);
        return dialog.DoModal();
    }
    UiDriver driver;
};

TEST_F(Controls, MultiLineEditReadsCrLfAndLeavesEnterToTheDefaultButton) {
    const int result = Run([](window::Dialog& d) {
        d.SetDlgItemText(kMulti, "erste\r\nzweite");
        auto* plain = qobject_cast<QPlainTextEdit*>(Widget(d, kMulti));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->document()->blockCount(), 2);
        EXPECT_EQ(d.GetDlgItemText(kMulti), "erste\r\nzweite");

        Type(d, kMulti, "a");
        QTest::keyClick(plain, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(plain, "b");
        EXPECT_EQ(d.GetDlgItemText(kMulti), "a\r\nb");
        QTest::keyClick(plain, Qt::Key_Return);  // confirms, breaks no line
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(kMulti), "a\r\nb");
    });
    EXPECT_EQ(result, window::IDOK);
}

TEST_F(Controls, MultiLineButtonShowsTwoLinesAndReadsBackWhatWasSet) {
    Run([](window::Dialog& d) {
        auto* button = qobject_cast<QPushButton*>(Widget(d, kTwoLines));
        EXPECT_EQ(button->text(), QStringLiteral("Zwei\nZeilen"));
        for (const char* text : {" Sender\r\nanlernen", "Warten auf\r\nSender"}) {
            d.SetDlgItemText(kTwoLines, text);
            EXPECT_EQ(d.GetDlgItemText(kTwoLines), text);
            EXPECT_FALSE(button->text().contains('\r'));
            EXPECT_EQ(button->text().count('\n'), 1);
        }
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, StaticsAlignAsStyledAndShowMnemonicsOnlyWithoutNoPrefix) {
    Run([](window::Dialog& d) {
        auto* centred = qobject_cast<QLabel*>(Widget(d, kCentred));
        auto* literal = qobject_cast<QLabel*>(Widget(d, kLiteral));
        EXPECT_TRUE(centred->alignment() & Qt::AlignHCenter);
        EXPECT_FALSE(literal->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(centred->text(), QStringLiteral("Mitte"));
        EXPECT_EQ(literal->text(), QStringLiteral("A&&B &C"));
        EXPECT_EQ(d.GetDlgItemText(kCentred), "Mi&tte");
        d.SetDlgItemText(kCentred, "A && B&");
        EXPECT_EQ(centred->text(), QStringLiteral("A & B"));
        d.EndDialog(window::IDCANCEL);
    });
}

struct TypedCase {
    int id;
    int limit;             // 0: the field's own
    const char* typed;     // UTF-8; '\n' is Ctrl+Enter
    const char* expected;  // code page 1252 as read back
};

TEST_F(Controls, EditsTakeCodePage1252OnlyAndNoMoreThanTheirLimit) {
    const TypedCase cases[] = {
        {kLine, 0, "Küche ☺ 5 €",
         "K\xFC"
         "che  5 \x80"},
        {kLine, 5, "1234567", "12345"},
        {kMulti, 0, "a☺\nb", "a\r\nb"},
        // A line end counts two characters.
        {kMulti, 5, "ab\ncdef", "ab\r\nc"},
        {kMulti, 3, "ab\nc", "abc"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Run([&c](window::Dialog& d) {
            if (c.limit) d.GetDlgItem<window::Edit>(c.id)->SetLimitText(c.limit);
            QWidget* field = Widget(d, c.id);
            Type(d, c.id, "");
            for (const QChar ch : QString::fromUtf8(c.typed)) {
                if (ch == '\n') {
                    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
                } else {
                    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
                }
            }
            EXPECT_EQ(d.GetDlgItemText(c.id), c.expected);
            d.EndDialog(window::IDCANCEL);
        });
    }
}

TEST_F(Controls, ProgramCodeSetsWhatTheUserCouldNotType) {
    Run([](window::Dialog& d) {
        d.GetDlgItem<window::Edit>(kLine)->SetLimitText(3);
        d.SetDlgItemText(kLine, " ");
        EXPECT_EQ(d.GetDlgItemText(kLine), " ");
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, ListWithoutEditFieldShowsAnEntryOrNothing) {
    Run([](window::Dialog& d) {
        auto* list = d.GetDlgItem<window::ComboBox>(kList);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(qobject_cast<QComboBox*>(Widget(d, kList))->isEditable());
        for (const char* text : {"0.25 s", "0.5 s", "1 s"}) list->AddString(text);
        d.SetDlgItemText(kList, "0.5 s");
        EXPECT_EQ(list->GetCurSel(), 1);
        d.SetDlgItemText(kList, " ");
        EXPECT_EQ(list->GetCurSel(), -1);
        EXPECT_EQ(d.GetDlgItemText(kList), "");
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, TypedAccessGivesOnlyTheControlsOwnClass) {
    Run([](window::Dialog& d) {
        EXPECT_NE(d.GetDlgItem<window::Edit>(kLine), nullptr);
        EXPECT_NE(d.GetDlgItem<window::ComboBox>(kList), nullptr);
        EXPECT_NE(d.GetDlgItem<window::Button>(kCheck), nullptr);
        EXPECT_EQ(d.GetDlgItem<window::ComboBox>(kLine), nullptr);
        EXPECT_EQ(d.GetDlgItem<window::Edit>(999), nullptr);
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, ArrowKeysMoveWithinTheGroupRoundAbout) {
    Run([](window::Dialog& d) {
        const auto press = [&d](Qt::Key key) {
            QTest::keyClick(window::NativeWidget(d)->focusWidget(), key);
        };
        Widget(d, window::IDOK)->setFocus();
        press(Qt::Key_Down);
        EXPECT_TRUE(d.GetDlgItem(window::IDCANCEL)->HasFocus());
        press(Qt::Key_Right);  // the group ends here: back to its first control
        EXPECT_TRUE(d.GetDlgItem(kGroupStart)->HasFocus());
        press(Qt::Key_Up);
        EXPECT_TRUE(d.GetDlgItem(window::IDCANCEL)->HasFocus());
        d.GetDlgItem(kCheck)->EnableWindow(false);
        Widget(d, kGroupStart)->setFocus();
        press(Qt::Key_Down);
        EXPECT_TRUE(d.GetDlgItem(window::IDOK)->HasFocus());
        // The first group holds the fields and the two-line button.
        Widget(d, kTwoLines)->setFocus();
        press(Qt::Key_Up);
        EXPECT_TRUE(d.GetDlgItem(kMulti)->HasFocus());
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, GroupBoxLetsClicksThroughToTheControlsItFrames) {
    Run([](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        QWidget* button = Widget(d, kGroupStart);
        EXPECT_EQ(top->childAt(button->geometry().center()), button);
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, WindowsOpenedWithoutOwnerBelongToTheRunningDialog) {
    window::Dialog outer(kTemplate);
    driver.Expect(kTemplate.id, [this, &outer](window::Dialog& d) {
        EXPECT_EQ(&d, &outer);
        window::MessageBox(nullptr, "erste", nullptr, window::MB_OK);
        window::Dialog inner(kTemplate);
        driver.Expect(kTemplate.id, [&outer, &inner, this](window::Dialog& in) {
            EXPECT_EQ(in.GetOwner(), &outer);
            EXPECT_EQ(window::NativeWidget(in)->parentWidget(), window::NativeWidget(outer));
            window::MessageBox(nullptr, "zweite", nullptr, window::MB_OK);
            window::AfxMessageBox("dritte");
            EXPECT_EQ(driver.boxes.back().owner, &inner);
            in.EndDialog(window::IDCANCEL);
        });
        inner.DoModal();
        window::MessageBox(nullptr, "vierte", nullptr, window::MB_OK);
        d.EndDialog(window::IDCANCEL);
    });
    outer.DoModal();
    ASSERT_EQ(driver.boxes.size(), 4u);
    EXPECT_EQ(driver.boxes[0].owner, &outer);
    EXPECT_EQ(driver.boxes[1].owner, driver.boxes[2].owner);
    EXPECT_NE(driver.boxes[1].owner, &outer);
    EXPECT_EQ(driver.boxes[3].owner, &outer);
    EXPECT_EQ(driver.boxes[2].caption, window::AppTitle());
}

// Without a person standing in, the real box comes up on top of the running dialog.
TEST(ControlsOnScreen, MessageBoxStandsOnTopOfTheRunningDialog) {
    window::Dialog dialog(kTemplate);
    QWidget* boxParent = nullptr;
    QWidget* dialogWidget = nullptr;
    QTimer::singleShot(0, [&] {
        dialogWidget = window::NativeWidget(dialog);
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            boxParent = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        window::MessageBox(nullptr, "oben", nullptr, window::MB_OK);
        dialog.EndDialog(window::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), window::IDOK);
    ASSERT_NE(dialogWidget, nullptr);
    EXPECT_EQ(boxParent, dialogWidget);
}

// Only the text goes through the code page; a path shows as the file system names it.
TEST(ControlsOnScreen, MessageBoxShowsAPathAsTheFileSystemNamesIt) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    window::MessageBoxWithPath(nullptr, "Aufbewahrt als:", "/tmp/Büro 日本/Makro.dat.defekt",
                               nullptr, window::MB_OK);
    EXPECT_EQ(shown.toStdString(), "Aufbewahrt als:\n/tmp/Büro 日本/Makro.dat.defekt");
}

TEST_F(Controls, UpdateWindowPutsTheNewTextOnTheScreenAtOnce) {
    Run([this](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        bool painted = false;
        driver.onUpdateWindow = [&](const window::Wnd& wnd) {
            EXPECT_EQ(&wnd, d.GetDlgItem(kTwoLines));
            painted = OnScreen(wnd) == Drawn(wnd);
        };
        d.SetDlgItemText(kTwoLines, "Warten auf\r\nSender");
        d.GetDlgItem(kTwoLines)->UpdateWindow();
        driver.onUpdateWindow = nullptr;
        EXPECT_TRUE(painted);
        d.EndDialog(window::IDCANCEL);
    });
}

}  // namespace
}  // namespace korvo::uitest
