// The window layer's controls as the dialogs rely on them: line ends, mnemonics, what an edit
// accepts, lists without edit field, the arrow keys within a group, owners of windows opened
// while a dialog runs, painting before the thread blocks, names for a screen reader, and what
// the time picker makes of clicks, digits and the keys that move.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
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

// Style shorthands for the templates: visible and tab stop.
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

// The order matters: kGroupStart carries the group style. So the fields, labels and list before it
// form the first group, and kGroupStart, the check box, OK, Cancel and the frame form the second;
// the arrow-key test relies on this split.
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

// Dialog 990, 200 by 110 dialog units; the driver matches scripts to it by this id.
constexpr window::DialogTemplate kTemplate{990, "Probe", "MS Sans Serif", 8, 200, 110, kControls};

// The native widget behind a control of a running dialog, so that it can be given real key and
// mouse events.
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
        // A CR LF set by program code makes two text blocks and is read back as CR LF.
        d.SetDlgItemText(kMulti, "erste\r\nzweite");
        auto* plain = qobject_cast<QPlainTextEdit*>(Widget(d, kMulti));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->document()->blockCount(), 2);
        EXPECT_EQ(d.GetDlgItemText(kMulti), "erste\r\nzweite");

        // Type replaces the whole text, so only the typed "a" remains of the two lines.
        Type(d, kMulti, "a");
        // Ctrl+Enter is what breaks a line in this field, and the break is read back as CR LF.
        QTest::keyClick(plain, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(plain, "b");
        EXPECT_EQ(d.GetDlgItemText(kMulti), "a\r\nb");
        QTest::keyClick(plain, Qt::Key_Return);  // confirms, breaks no line
        // Plain Enter reached OK, which has the default style, so the dialog has already ended and
        // DoModal returns IDOK.
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(kMulti), "a\r\nb");
    });
    EXPECT_EQ(result, window::IDOK);
}

TEST_F(Controls, MultiLineButtonShowsTwoLinesAndReadsBackWhatWasSet) {
    Run([](window::Dialog& d) {
        auto* button = qobject_cast<QPushButton*>(Widget(d, kTwoLines));
        EXPECT_EQ(button->text(), QStringLiteral("Zwei\nZeilen"));
        // Both texts the learn button shows in the program; each must show one break and no CR,
        // while reading back exactly as set.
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
        // The centre style aligns the label; kNoPrefix leaves the other one aligned as set.
        EXPECT_TRUE(centred->alignment() & Qt::AlignHCenter);
        EXPECT_FALSE(literal->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(centred->text(), QStringLiteral("Mitte"));
        // With kNoPrefix the ampersands show as written, the doubled one included.
        EXPECT_EQ(literal->text(), QStringLiteral("A&&B &C"));
        // The text read back keeps the mnemonic mark that the display hid.
        EXPECT_EQ(d.GetDlgItemText(kCentred), "Mi&tte");
        // A doubled ampersand shows as one and a lone trailing one disappears: "A && B&" shows as
        // "A & B".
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
    // Typed characters outside code page 1252 are dropped: in "Küche ☺ 5 €" the smiley goes,
    // leaving two blanks, ü becomes 0xFC and € becomes 0x80. With a limit of 5, "ab", the line end
    // and "c" fill it. With a limit of 3 only one place is left after "ab", so the line end is
    // dropped and "c" still fits.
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
            // A limit of 0 keeps the field's own limit.
            if (c.limit) d.GetDlgItem<window::Edit>(c.id)->SetLimitText(c.limit);
            QWidget* field = Widget(d, c.id);
            // Empties the field before the characters are sent.
            Type(d, c.id, "");
            // Each character goes as its own key event without a key code, so characters that no
            // key produces still reach the field as text; a newline stands for Ctrl+Enter.
            for (const QChar ch : QString::fromUtf8(c.typed))
                if (ch == '\n')
                    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
                else
                    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
            EXPECT_EQ(d.GetDlgItemText(c.id), c.expected);
            d.EndDialog(window::IDCANCEL);
        });
    }
}

TEST_F(Controls, ProgramCodeSetsWhatTheUserCouldNotType) {
    Run([](window::Dialog& d) {
        // A text set by program code reaches the field and reads back unchanged.
        d.GetDlgItem<window::Edit>(kLine)->SetLimitText(3);
        d.SetDlgItemText(kLine, " ");
        EXPECT_EQ(d.GetDlgItemText(kLine), " ");
        d.EndDialog(window::IDCANCEL);
    });
}

enum class Entry { Typed, Pasted };

// Puts `utf8` where the field's cursor stands, as a person types it (a '\n' is Ctrl+Enter) or
// pastes it.
void Enter(QWidget* field, const std::string& utf8, Entry how) {
    // A paste goes in as one piece, so the limit cuts it where the field fills up.
    if (how == Entry::Pasted) {
        PasteHere(field, utf8);
        return;
    }
    // Typed one code point at a time, so an emoji beyond the 16-bit range arrives as one key
    // rather than as two surrogate halves.
    for (const char32_t c : QString::fromStdString(utf8).toUcs4())
        if (c == U'\n')
            QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        else
            TypeHere(field, QString::fromUcs4(&c, 1).toStdString());
}

// Moves the cursor behind the field's text.
void ToEnd(QWidget* field) {
    // A multi-line plain text edit needs Ctrl+End to reach the end of its whole text, since End
    // alone stops at the end of the line; the one-line field takes End.
    QTest::keyClick(field, Qt::Key_End,
                    qobject_cast<QPlainTextEdit*>(field) ? Qt::ControlModifier : Qt::NoModifier);
}

// One character beyond the 16-bit range and outside code page 1252, four bytes in UTF-8.
const std::string kEmoji = "\U0001F600";
const std::string kThreeEmoji = kEmoji + kEmoji + kEmoji;

struct LimitCase {
    std::string name;
    int id;
    Entry how;
    int limit;
    std::string before;    // code page 1252, set by program code
    std::string entered;   // UTF-8, behind the text set before
    std::string expected;  // code page 1252 as read back
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class EditLimit : public Controls, public ::testing::WithParamInterface<LimitCase> {};

// What the code page cannot hold is dropped before the limit counts, and the limit counts the
// bytes the program reads back.
TEST_P(EditLimit, DropsWhatTheCodePageCannotHoldThenKeepsTheLimit) {
    const LimitCase& c = GetParam();
    Run([&c](window::Dialog& d) {
        // The limit is set before the text, which program code may still set beyond it.
        d.GetDlgItem<window::Edit>(c.id)->SetLimitText(c.limit);
        d.SetDlgItemText(c.id, c.before);
        QWidget* field = Widget(d, c.id);
        // Focus and cursor at the end, so the entry lands behind the text set before.
        field->setFocus();
        ToEnd(field);
        Enter(field, c.entered, c.how);
        EXPECT_EQ(d.GetDlgItemText(c.id), c.expected);
        // Entering text leaves the limit as it was set.
        EXPECT_EQ(d.GetDlgItem<window::Edit>(c.id)->GetLimitText(), c.limit);
        d.EndDialog(window::IDCANCEL);
    });
}

// Builds the cases for both kinds of field and both ways of entry; each name joins field, way and
// case, as in LineTypedEmojiLeaveRoom.
std::vector<LimitCase> LimitCases() {
    const std::string x250(250, 'x');
    std::string lines;  // "a" and a bare LF, 127 times: 254 bytes
    // 127 pairs of "a" and LF make 254 bytes, one short of the limit of 255.
    for (int i = 0; i < 127; ++i) lines += "a\n";
    std::vector<LimitCase> cases;
    for (const Entry how : {Entry::Typed, Entry::Pasted}) {
        const std::string by = how == Entry::Typed ? "Typed" : "Pasted";
        const auto add = [&](const std::string& field, const char* name, int limit,
                             std::string before, std::string entered, std::string expected) {
            cases.push_back({field + by + name, field == "Line" ? kLine : kMulti, how, limit,
                             std::move(before), std::move(entered), std::move(expected)});
        };
        for (const std::string field : {"Line", "Multi"}) {
            // The three emoji are dropped before counting, so 250 x and "yz" make 252 bytes and
            // both letters fit.
            add(field, "EmojiLeaveRoom", 255, "", x250 + kThreeEmoji + "yz", x250 + "yz");
            // Beside 3 old bytes only 252 of the 260 x fit: 3 + 252 = 255.
            add(field, "BesideTheOldText", 255, "abc", std::string(260, 'x'),
                "abc" + std::string(252, 'x'));
            // A full field takes nothing more.
            add(field, "AtTheLimit", 255, std::string(255, 'x'), "y", std::string(255, 'x'));
            // Program text already past a limit of 3 stays whole, and the typed "g" is dropped.
            add(field, "LongerTextOfTheProgramStays", 3, "abcdef", "g", "abcdef");
            // The three smileys are dropped, then "abcde" fills the limit of 5 and the rest is
            // cut.
            add(field, "SmallLimit", 5, "", "a☺☺☺bcdef", "abcde");
        }
        // A typed line end is CR LF, two bytes; a bare LF that was there is one.
        add("Multi", "LineEndFits", 255, std::string(252, 'x'), "\ny",
            std::string(252, 'x') + "\r\ny");
        // 253 x and CR LF make 255 bytes, so the "y" no longer fits.
        add("Multi", "LineEndCountsTwo", 255, std::string(253, 'x'), "\ny",
            std::string(253, 'x') + "\r\n");
        // Typed, the line end is dropped and the next key fits; a paste ends where it fills up.
        add("Multi", "NoRoomForALineEnd", 255, std::string(254, 'x'), "\ny",
            std::string(254, 'x') + (how == Entry::Typed ? "y" : ""));
        // 254 bytes of old text take "b" as the 255th byte, and "c" is dropped.
        add("Multi", "BareLineEndCountsOne", 255, lines, "bc", lines + "b");
    }
    // A one-line field takes no line end nor tab from the clipboard.
    cases.push_back(
        {"LinePastedWithoutLineEnds", kLine, Entry::Pasted, 255, "", "a\r\nb\tc", "abc"});
    return cases;
}

// Each case is shown under the name it was built with.
INSTANTIATE_TEST_SUITE_P(Cases, EditLimit, ::testing::ValuesIn(LimitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             return info.param.name;
                         });

// Windows' edit breaks lines at CR LF only; ours shows a bare CR or LF as a break as well, the
// way its static texts do, and reads each back as it was.
TEST_F(Controls, MultiLineEditShowsEveryLineEndAsABreakAndReadsItBackAsItWas) {
    Run([](window::Dialog& d) {
        // LF, CR, CR LF, then LF followed by CR, which makes two breaks; then a no-break space, a
        // tab and a control byte, all of which must come back unchanged.
        const std::string text = "a\nb\rc\r\nd\n\re\xA0\t\x01";
        d.SetDlgItemText(kMulti, text);
        EXPECT_EQ(d.GetDlgItemText(kMulti), text);
        auto* plain = qobject_cast<QPlainTextEdit*>(Widget(d, kMulti));
        // The first ten characters as shown: each break becomes one LF, and the LF CR pair gives
        // an empty line between "d" and "e".
        EXPECT_EQ(plain->toPlainText().left(10), QStringLiteral("a\nb\nc\nd\n\ne"));
        int lines = 0;
        // Counts laid-out lines over all blocks: a, b, c, d, the empty one and the last one give
        // 6.
        for (QTextBlock b = plain->document()->begin(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount();
        EXPECT_EQ(lines, 6);
        // A text set by program code leaves nothing to undo.
        EXPECT_FALSE(plain->document()->isUndoAvailable());
        d.EndDialog(window::IDCANCEL);
    });
}

// As Win32 has it: a text that program code sets raises no EN_CHANGE, a change the user makes
// does, and a key whose character is dropped changes nothing.
TEST_F(Controls, EditsNotifyOnlyTheUsersChanges) {
    // A dialog that records the id of each control reporting EN_CHANGE, then lets the base class
    // handle the command.
    struct Recording : window::Dialog {
        using window::Dialog::Dialog;
        bool OnCommand(int id, int code) override {
            if (code == window::EN_CHANGE) changed.push_back(id);
            return window::Dialog::OnCommand(id, code);
        }
        std::vector<int> changed;
    };
    Recording dialog(kTemplate);
    driver.Expect(kTemplate.id, [&dialog](window::Dialog& d) {
        for (const int id : {kLine, kMulti}) {
            // A text set by program code raises no change, whichever line ends it holds.
            d.SetDlgItemText(id, "a\nb\r\nc\rd");
            QWidget* field = Widget(d, id);
            field->setFocus();
            ToEnd(field);
            // The emoji and the smiley are both dropped, so nothing changed and nothing is
            // reported.
            TypeHere(field, kEmoji + "☺");
            EXPECT_TRUE(dialog.changed.empty()) << id;
            // One kept character gives exactly one notification, from this field.
            TypeHere(field, "x");
            EXPECT_EQ(dialog.changed, std::vector<int>{id});
            // Cleared so that the next field's check starts from none.
            dialog.changed.clear();
        }
        d.EndDialog(window::IDCANCEL);
    });
    dialog.DoModal();
}

struct KeptCase {
    std::string name;
    int id;
    std::string before;                  // code page 1252, set by program code
    std::function<void(QWidget*)> edit;  // what the person does, from behind the text
    std::string expected;                // code page 1252 as read back
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class EditKeeps : public Controls, public ::testing::WithParamInterface<KeptCase> {};

// The filter applies to what the user enters: what the field held stays byte for byte.
TEST_P(EditKeeps, WhatTheUserLeavesOfTheOldText) {
    const KeptCase& c = GetParam();
    Run([&c](window::Dialog& d) {
        // A limit of 255 leaves room in every case.
        d.GetDlgItem<window::Edit>(c.id)->SetLimitText(255);
        d.SetDlgItemText(c.id, c.before);
        QWidget* field = Widget(d, c.id);
        field->setFocus();
        ToEnd(field);
        c.edit(field);
        EXPECT_EQ(d.GetDlgItemText(c.id), c.expected);
        d.EndDialog(window::IDCANCEL);
    });
}

// One key click on the field with the given modifiers.
void Key(QWidget* field, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(field, key, mods);
}

// The one-line field keeps the tab, CR, LF and no-break space it was given and appends the typed
// "d". Backspace removes only the last character. Left and then Backspace delete the tab, and
// Ctrl+Z restores it. A typed no-break space is stored as 0xA0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeeps,
    ::testing::Values(KeptCase{"LineTypedBesideControlBytes", kLine, "a\tb\rc\n\xA0",
                               [](QWidget* f) { TypeHere(f, "d"); },
                               "a\tb\rc\n\xA0"
                               "d"},
                      KeptCase{"LineBackspaceKeepsTheRest", kLine, "a\tb\nc",
                               [](QWidget* f) { Key(f, Qt::Key_Backspace); }, "a\tb\n"},
                      KeptCase{"LineUndoBringsTheTabBack", kLine, "a\tb",
                               [](QWidget* f) {
                                   Key(f, Qt::Key_Left);
                                   Key(f, Qt::Key_Backspace);
                                   Key(f, Qt::Key_Z, Qt::ControlModifier);
                               },
                               "a\tb"},
                      KeptCase{"LineTypedNbsp", kLine, "",
                               [](QWidget* f) { TypeHere(f, "x\u00A0y"); }, "x\xA0y"},
                      KeptCase{"MultiTypedBehindABareLf", kMulti, "a\nb",
                               [](QWidget* f) { TypeHere(f, "c"); }, "a\nbc"},
                      KeptCase{"MultiTypedLineEndIsCrLf", kMulti, "a\rb",
                               [](QWidget* f) {
                                   // Ctrl+Enter behind "a", CR, "b" adds CR LF, and the old bare
                                   // CR stays as it was.
                                   Key(f, Qt::Key_Return, Qt::ControlModifier);
                                   TypeHere(f, "c");
                               },
                               "a\rb\r\nc"},
                      KeptCase{"MultiBackspaceJoinsABareBreak", kMulti, "a\nb",
                               [](QWidget* f) {
                                   // Left puts the cursor before "b", so Backspace removes the
                                   // bare LF and joins the lines.
                                   Key(f, Qt::Key_Left);
                                   Key(f, Qt::Key_Backspace);
                               },
                               "ab"},
                      KeptCase{"MultiUndoBringsTheBareBreakBack", kMulti, "a\nb",
                               [](QWidget* f) {
                                   Key(f, Qt::Key_Left);
                                   Key(f, Qt::Key_Backspace);
                                   Key(f, Qt::Key_Z, Qt::ControlModifier);
                               },
                               "a\nb"},
                      KeptCase{"MultiTypedNbsp", kMulti, "",
                               [](QWidget* f) { TypeHere(f, "x\u00A0y"); }, "x\xA0y"},
                      // A copied line end comes back from the clipboard as one the user enters.
                      KeptCase{"MultiPastedCopyBreaksAsCrLf", kMulti, "a\nb",
                               [](QWidget* f) {
                                   // Select all, copy, go to the end and paste: the copied bare LF
                                   // comes back as CR LF, so the old "a", LF, "b" is followed by
                                   // "a", CR LF, "b".
                                   Key(f, Qt::Key_A, Qt::ControlModifier);
                                   Key(f, Qt::Key_C, Qt::ControlModifier);
                                   Key(f, Qt::Key_End, Qt::ControlModifier);
                                   Key(f, Qt::Key_V, Qt::ControlModifier);
                               },
                               "a\nba\r\nb"}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST_F(Controls, ListWithoutEditFieldShowsAnEntryOrNothing) {
    Run([](window::Dialog& d) {
        auto* list = d.GetDlgItem<window::ComboBox>(kList);
        ASSERT_NE(list, nullptr);
        // A drop list has no edit field.
        EXPECT_FALSE(qobject_cast<QComboBox*>(Widget(d, kList))->isEditable());
        for (const char* text : {"0.25 s", "0.5 s", "1 s"}) list->AddString(text);
        // Setting the text selects the entry that matches it, here the second one, index 1.
        d.SetDlgItemText(kList, "0.5 s");
        EXPECT_EQ(list->GetCurSel(), 1);
        // A text that matches no entry clears the selection, and the text then reads back empty
        // rather than as the blank.
        d.SetDlgItemText(kList, " ");
        EXPECT_EQ(list->GetCurSel(), -1);
        EXPECT_EQ(d.GetDlgItemText(kList), "");
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, TypedAccessGivesOnlyTheControlsOwnClass) {
    Run([](window::Dialog& d) {
        // The typed lookup returns the control only when it is of the class asked for; a wrong
        // class or an unknown id gives null.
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
        // Starts in the second group, at OK.
        Widget(d, window::IDOK)->setFocus();
        // Down goes to the next control of the group, Cancel.
        press(Qt::Key_Down);
        EXPECT_TRUE(d.GetDlgItem(window::IDCANCEL)->HasFocus());
        press(Qt::Key_Right);  // the group ends here: back to its first control
        EXPECT_TRUE(d.GetDlgItem(kGroupStart)->HasFocus());
        // Up from the group's first control wraps to its last control that takes focus, Cancel;
        // the frame takes no focus.
        press(Qt::Key_Up);
        EXPECT_TRUE(d.GetDlgItem(window::IDCANCEL)->HasFocus());
        // With the check box disabled, Down from kGroupStart skips it and reaches OK.
        d.GetDlgItem(kCheck)->EnableWindow(false);
        Widget(d, kGroupStart)->setFocus();
        press(Qt::Key_Down);
        EXPECT_TRUE(d.GetDlgItem(window::IDOK)->HasFocus());
        // The first group holds the fields and the two-line button.
        Widget(d, kTwoLines)->setFocus();
        // Up from the two-line button reaches the multi-line edit before it.
        press(Qt::Key_Up);
        EXPECT_TRUE(d.GetDlgItem(kMulti)->HasFocus());
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, GroupBoxLetsClicksThroughToTheControlsItFrames) {
    Run([](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        QWidget* button = Widget(d, kGroupStart);
        // The frame is drawn over the button, yet a hit test at the button's centre finds the
        // button.
        EXPECT_EQ(top->childAt(button->geometry().center()), button);
        d.EndDialog(window::IDCANCEL);
    });
}

TEST_F(Controls, WindowsOpenedWithoutOwnerBelongToTheRunningDialog) {
    // Message boxes and a dialog opened with a null owner; the driver records each box together
    // with its owner.
    window::Dialog outer(kTemplate);
    driver.Expect(kTemplate.id, [this, &outer](window::Dialog& d) {
        EXPECT_EQ(&d, &outer);
        // The first box comes while only the outer dialog runs.
        window::MessageBox(nullptr, "erste", nullptr, window::MB_OK);
        window::Dialog inner(kTemplate);
        // The nested expectation is queued while the outer script runs, and the inner dialog opens
        // inside that script.
        driver.Expect(kTemplate.id, [&outer, &inner, this](window::Dialog& in) {
            EXPECT_EQ(in.GetOwner(), &outer);
            EXPECT_EQ(window::NativeWidget(in)->parentWidget(), window::NativeWidget(outer));
            // Two boxes while the inner dialog runs, one from each call.
            window::MessageBox(nullptr, "zweite", nullptr, window::MB_OK);
            window::AfxMessageBox("dritte");
            EXPECT_EQ(driver.boxes.back().owner, &inner);
            in.EndDialog(window::IDCANCEL);
        });
        inner.DoModal();
        // Once the inner dialog has ended, new boxes belong to the outer one again.
        window::MessageBox(nullptr, "vierte", nullptr, window::MB_OK);
        d.EndDialog(window::IDCANCEL);
    });
    outer.DoModal();
    ASSERT_EQ(driver.boxes.size(), 4u);
    EXPECT_EQ(driver.boxes[0].owner, &outer);
    // Boxes 1 and 2 both belonged to the inner dialog, which has gone by now, so only their
    // owners' addresses are compared.
    EXPECT_EQ(driver.boxes[1].owner, driver.boxes[2].owner);
    EXPECT_NE(driver.boxes[1].owner, &outer);
    EXPECT_EQ(driver.boxes[3].owner, &outer);
    // AfxMessageBox gives its box the application's title as caption.
    EXPECT_EQ(driver.boxes[2].caption, window::AppTitle());
}

// Without a person standing in, the real box comes up on top of the running dialog.
TEST(ControlsOnScreen, MessageBoxStandsOnTopOfTheRunningDialog) {
    // No driver here: the real dialog and box run, driven by timers.
    window::Dialog dialog(kTemplate);
    QWidget* boxParent = nullptr;
    QWidget* dialogWidget = nullptr;
    // Fires once the dialog's loop runs. The nested timer fires only once the box's own loop runs;
    // it reads the box's parent and closes the box with Escape, after which the dialog is ended.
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
    // The box's native parent is the running dialog's widget.
    EXPECT_EQ(boxParent, dialogWidget);
}

// Only the text goes through the code page; a path shows as the file system names it.
TEST(ControlsOnScreen, MessageBoxShowsAPathAsTheFileSystemNamesIt) {
    QString shown;
    // Reads the shown text as soon as the box's loop runs, then closes the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The path holds characters outside code page 1252, and they must still appear.
    window::MessageBoxWithPath(nullptr, "Aufbewahrt als:", "/tmp/Büro 日本/Makro.dat.defekt",
                               nullptr, window::MB_OK);
    // Text and path are joined by one LF.
    EXPECT_EQ(shown.toStdString(), "Aufbewahrt als:\n/tmp/Büro 日本/Makro.dat.defekt");
}

TEST_F(Controls, UpdateWindowPutsTheNewTextOnTheScreenAtOnce) {
    Run([this](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        // Shown and exposed first, so that painting can reach the screen.
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        bool painted = false;
        // The driver calls this hook inside UpdateWindow; painted is set only if the screen
        // already matches what the control draws at that moment.
        driver.onUpdateWindow = [&](const window::Wnd& wnd) {
            EXPECT_EQ(&wnd, d.GetDlgItem(kTwoLines));
            painted = OnScreen(wnd) == Drawn(wnd);
        };
        d.SetDlgItemText(kTwoLines, "Warten auf\r\nSender");
        d.GetDlgItem(kTwoLines)->UpdateWindow();
        // Cleared before the dialog ends, since the hook refers to this script's locals.
        driver.onUpdateWindow = nullptr;
        EXPECT_TRUE(painted);
        d.EndDialog(window::IDCANCEL);
    });
}

// The field under a label is named by it, without the mnemonic; a label that comes to show a
// '&' still draws it as a '&' and still names the field.
TEST_F(Controls, AFieldIsNamedByTheLabelBesideIt) {
    Run([](window::Dialog& d) {
        // Returns the announced name of a control's row, or a marker that no real name equals.
        const auto announced = [&d](int id) {
            for (const ReadControl& r : ReadAloud(d))
                if (r.object == Widget(d, id)) return r.Announced();
            return std::string("(not read)");
        };
        // The list is named by the centred label with its mnemonic mark dropped; the check box and
        // the button are named by their own text, the button's break becoming a blank.
        EXPECT_EQ(announced(kList), "Mitte");
        EXPECT_EQ(announced(kCheck), "Haken");
        EXPECT_EQ(announced(kTwoLines), "Zwei Zeilen");

        // Program code sets a doubled ampersand.
        d.SetDlgItemText(kCentred, "A && B");
        auto* label = qobject_cast<QLabel*>(Widget(d, kCentred));
        // A plain-text label with the same text, geometry, alignment and wrapping shows how "A &
        // B" should look; the two images must match pixel for pixel.
        QLabel plain(QStringLiteral("A & B"), window::NativeWidget(d));
        plain.setTextFormat(Qt::PlainText);
        plain.setAlignment(label->alignment());
        plain.setWordWrap(true);
        plain.setGeometry(label->geometry());
        EXPECT_TRUE(label->grab().toImage() == plain.grab().toImage()) << "drawn as \"A & B\"";
        // The list's name follows the new label text, with a single ampersand.
        EXPECT_EQ(announced(kList), "A & B");
        d.EndDialog(window::IDCANCEL);
    });
}

// ---------------------------------------------------------------------------------------------
// What each kind of window shows of a text that program code sets, and what it gives back.

enum : int { kFrame = 301, kEditable = 302, kTick = 303, kNote = 304 };

// A frame, a combo box that stays editable since it lacks the drop-list style, a check box and a
// label.
constexpr std::array kTextControls{
    ControlTemplate{kFrame, ControlKind::GroupBox, "Rahmen", 4, 4, 92, 60, V},
    ControlTemplate{kEditable, ControlKind::ComboBox, "", 8, 14, 60, 48, V | T},
    ControlTemplate{kTick, ControlKind::CheckBox, "Haken", 8, 32, 60, 10, V | T},
    ControlTemplate{kNote, ControlKind::Static, "", 8, 46, 80, 16, V},
};

constexpr window::DialogTemplate kTextTemplate{992, "Texte", "MS Sans Serif", 8,
                                               100, 70,      kTextControls};

// What a person sees of a window's text.
QString Shown(QWidget* w) {
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return w->windowTitle();
}

struct TextCase {
    const char* name;
    int id;             // 0: the dialog itself
    const char* set;    // code page 1252
    const char* shown;  // UTF-8
    const char* read;   // code page 1252
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class WindowTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(WindowTexts, ShowWhatProgramCodeSetAndGiveItBack) {
    const TextCase& c = GetParam();
    UiDriver driver;
    window::Dialog dialog(kTextTemplate);
    driver.Expect(kTextTemplate.id, [&c](window::Dialog& d) {
        // Id 0 sets the caption of the dialog itself.
        window::Wnd& wnd = c.id ? *d.GetDlgItem(c.id) : d;
        wnd.SetWindowText(c.set);
        EXPECT_EQ(Shown(window::NativeWidget(wnd)), QString::fromUtf8(c.shown));
        EXPECT_EQ(wnd.GetWindowText(), c.read);
        d.EndDialog(window::IDCANCEL);
    });
    dialog.DoModal();
}

// Bytes 0xFC and 0xDF are ü and ß in code page 1252 and show as such. The check box shows its mark
// and gives it back. The label turns CR LF into one break and hides its mark, but reads back as
// set.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTexts,
    ::testing::Values(TextCase{"DialogCaption", 0, "Gr\xFC\xDF Gott", "Grüß Gott",
                               "Gr\xFC\xDF Gott"},
                      TextCase{"GroupBoxTitle", kFrame, "Wochentage", "Wochentage", "Wochentage"},
                      TextCase{"EditableComboBoxField", kEditable, "M\xFChle", "Mühle", "M\xFChle"},
                      TextCase{"CheckBoxKeepsItsMnemonic", kTick, "&Aktiv", "&Aktiv", "&Aktiv"},
                      TextCase{"StaticBreaksTheLineAndHidesTheMark", kNote, "Zei&le 1\r\nZeile 2",
                               "Zeile 1\nZeile 2", "Zei&le 1\r\nZeile 2"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The time picker: a click into a section, then digits or an arrow; what it shows and how often
// it tells the dialog of a change; where the arrows sideways, Tab and a click beside the
// sections go.

enum : int { kPicker = 201, kBeside = 202 };

// A picker to type into, and an edit beside it that a click or Tab moves the focus to.
constexpr std::array kPickerControls{
    ControlTemplate{kPicker, ControlKind::TimePicker, "", 8, 8, 34, 15, V | T},
    ControlTemplate{kBeside, ControlKind::Edit, "", 8, 30, 60, 13, V | T | st::kBorder},
};

// Dialog 991, 100 by 50 dialog units.
constexpr window::DialogTemplate kPickerTemplate{991, "Uhr", "MS Sans Serif", 8,
                                                 100, 50,    kPickerControls};

// Counts the picker's DTN_DATETIMECHANGE notifications, and reports every notification as handled.
class CountingDialog : public window::Dialog {
public:
    CountingDialog() : Dialog(kPickerTemplate) {}
    bool OnNotify(int id, int code, int) override {
        if (id == kPicker && code == window::DTN_DATETIMECHANGE) ++changes;
        return true;
    }
    int changes = 0;
};

// What the picker showed when the script ended, and the changes counted by then.
struct Picked {
    std::string shown;
    int changes;
};

// Runs the picker's dialog: the picker at 14:30:00, the section `clicked` (0 hour, 1 minute,
// 2 second) clicked, then `then`. What the picker shows then, and how often it told of a change.
Picked PlayPicker(int clicked, const std::function<void(window::Dialog&, QDateTimeEdit&)>& then) {
    // A driver and dialog of its own for each run, so counts never carry over from one run to the
    // next.
    UiDriver driver;
    CountingDialog dialog;
    // Stays at "(not run)" and -1 if the script never runs, so the expectations fail.
    Picked picked{"(not run)", -1};
    driver.Expect(kPickerTemplate.id, [&](window::Dialog& d) {
        // Set by program code; the case that types 14 back over 14 expects no change, so this
        // setting is not counted.
        d.GetDlgItem<window::DateTimeCtrl>(kPicker)->SetTime(LocalTimeToday(14, 30, 0));
        auto& picker = *qobject_cast<QDateTimeEdit*>(Widget(d, kPicker));
        // The click selects one two-digit section.
        ClickTimeSection(d, kPicker, clicked);
        then(d, picker);
        // Read before the dialog ends, since the widgets go with it.
        picked = {picker.text().toStdString(), dialog.changes};
        d.EndDialog(window::IDCANCEL);
    });
    dialog.DoModal();
    return picked;
}

struct PickerCase {
    const char* name;
    int section;  // 0 hour, 1 minute
    const char* keys;
    Qt::Key then;  // a key pressed after the digits, or 0
    bool leave;    // then a click into the field beside
    const char* shown;
    int changes;
};

void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class PickerTyping : public ::testing::TestWithParam<PickerCase> {};

TEST_P(PickerTyping, ReplacesTheClickedSectionAndTellsOnceItIsWhole) {
    const PickerCase& c = GetParam();
    // The clicked section must be current and selected before the digits go in.
    const Picked picked = PlayPicker(c.section, [&c](window::Dialog& d, QDateTimeEdit& picker) {
        EXPECT_EQ(picker.currentSection(),
                  c.section == 0 ? QDateTimeEdit::HourSection : QDateTimeEdit::MinuteSection);
        EXPECT_EQ(picker.findChild<QLineEdit*>()->selectedText().size(), 2)
            << "the section is selected";
        TypeKeys(d, c.keys);
        if (c.then) QTest::keyClick(window::NativeWidget(d)->focusWidget(), c.then);
        if (c.leave) QTest::mouseClick(Widget(d, kBeside), Qt::LeftButton);
    });
    EXPECT_EQ(picked.shown, c.shown);
    EXPECT_EQ(picked.changes, c.changes);
}

// Worked cases: "21" in the hour completes it at once, one change. "4" in the minute shows 04 but
// tells nothing until an arrow or a click elsewhere ends the wait. "7" in the hour completes at
// once. "345" finishes 34, then the 5 starts the section over and leaving makes 05, two changes.
// Typing 14 over 14 is no change.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerTyping,
    ::testing::Values(
        PickerCase{"ArrowUpInTheMinute", 1, "", Qt::Key_Up, false, "14:31:00", 1},
        PickerCase{"TwoDigitsInTheHour", 0, "21", Qt::Key(0), false, "21:30:00", 1},
        PickerCase{"TwoDigitsInTheMinute", 1, "59", Qt::Key(0), false, "14:59:00", 1},
        PickerCase{"OneDigitWaitsForItsSecond", 1, "4", Qt::Key(0), false, "14:04:00", 0},
        PickerCase{"OneDigitThenLeaving", 1, "4", Qt::Key(0), true, "14:04:00", 1},
        PickerCase{"OneDigitThenAnArrow", 1, "4", Qt::Key_Up, false, "14:05:00", 2},
        PickerCase{"ADigitNoSecondCanFollow", 0, "7", Qt::Key(0), false, "07:30:00", 1},
        PickerCase{"AThirdDigitStartsTheSectionAgain", 1, "345", Qt::Key(0), true, "14:05:00", 2},
        PickerCase{"TheValueItHadIsNoChange", 0, "14", Qt::Key(0), true, "14:30:00", 0}),
    [](const ::testing::TestParamInfo<PickerCase>& info) { return info.param.name; });

// Keys go where the focus is, as a person's do.
void Press(std::initializer_list<QKeyCombination> keys) {
    // Each key goes to the widget that has the focus at that moment, so after a key that moves the
    // focus the next one lands elsewhere.
    for (const QKeyCombination key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
}

// A click right of the time's last digit in the text field, or beside the field on the picker
// (between the field and the arrows).
void ClickRightOfTheText(window::Dialog& d, bool besideTheField) {
    // The picker's inner line edit holds the text, and the arrows sit beside it on the picker.
    auto* picker = qobject_cast<QDateTimeEdit*>(Widget(d, kPicker));
    auto* field = picker->findChild<QLineEdit*>();
    if (besideTheField) {
        const QRect f = field->geometry();
        // A point in picker coordinates one pixel right of the field, between the field and the
        // arrows.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(f.right() + 1, f.center().y()));
    } else {
        // Two pixels inside the field's right edge, behind the last digit.
        QTest::mouseClick(field, Qt::LeftButton, {},
                          QPoint(field->width() - 2, field->height() / 2));
    }
}

struct PressCase {
    const char* name;
    int clicked;
    std::function<void(window::Dialog&)> then;
    int selected;  // the section selected afterwards, or -1: the focus went to the field beside
    const char* shown;
    int changes;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PickerPresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(PickerPresses, MoveAsOnTheWindowsPicker) {
    const PressCase& c = GetParam();
    const Picked picked = PlayPicker(c.clicked, [&c](window::Dialog& d, QDateTimeEdit& picker) {
        c.then(d);
        // A value of -1 means the focus has left the picker for the edit beside it.
        if (c.selected < 0) {
            EXPECT_TRUE(d.GetDlgItem(kBeside)->HasFocus());
        } else {
            EXPECT_TRUE(d.GetDlgItem(kPicker)->HasFocus());
            EXPECT_EQ(picker.currentSectionIndex(), c.selected);
            // Sections are two digits at every third position of hh:mm:ss, so section 1 of
            // 14:30:00 is mid(3, 2), "30".
            EXPECT_EQ(picker.findChild<QLineEdit*>()->selectedText(),
                      picker.text().mid(c.selected * 3, 2));
        }
    });
    EXPECT_EQ(picked.shown, c.shown);
    EXPECT_EQ(picked.changes, c.changes);
}

// Right from the seconds wraps to the hour, and Left from the hour wraps to the seconds. Up after
// moving right steps the minute, giving 14:31:00 and one change. "1" in the hour then Right makes
// 01 with one change. Clicks right of the text or beside the field select the seconds. Tab and
// Shift+Tab leave for the edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerPresses,
    ::testing::Values(
        // Qt's first Right only ends the selection, and its next ones go from digit to digit.
        PressCase{"RightAfterAClick", 0, [](auto&) { Press({Qt::Key_Right}); }, 1, "14:30:00", 0},
        PressCase{"RightTwice", 0,
                  [](auto&) {
                      Press({Qt::Key_Right, Qt::Key_Right});
                  },
                  2, "14:30:00", 0},
        PressCase{"LeftAfterAClick", 2, [](auto&) { Press({Qt::Key_Left}); }, 1, "14:30:00", 0},
        PressCase{"RightFromTheLastGoesRound", 2, [](auto&) { Press({Qt::Key_Right}); }, 0,
                  "14:30:00", 0},
        PressCase{"LeftFromTheFirstGoesRound", 0, [](auto&) { Press({Qt::Key_Left}); }, 2,
                  "14:30:00", 0},
        PressCase{"TheArrowsStepTheSectionReached", 0,
                  [](auto&) {
                      Press({Qt::Key_Right, Qt::Key_Up});
                  },
                  1, "14:31:00", 1},
        // Leaving a section takes the digit that waits for its second.
        PressCase{"ADigitThenRight", 0,
                  [](auto& d) {
                      TypeKeys(d, "1");
                      Press({Qt::Key_Right});
                  },
                  1, "01:30:00", 1},
        PressCase{"AClickRightOfTheText", 0, [](auto& d) { ClickRightOfTheText(d, false); }, 2,
                  "14:30:00", 0},
        PressCase{"AClickBesideTheField", 0, [](auto& d) { ClickRightOfTheText(d, true); }, 2,
                  "14:30:00", 0},
        // Qt's Tab and Shift+Tab go from section to section before they leave.
        PressCase{"TabLeaves", 0, [](auto&) { Press({Qt::Key_Tab}); }, -1, "14:30:00", 0},
        PressCase{"ShiftTabLeaves", 1, [](auto&) { Press({Qt::ShiftModifier | Qt::Key_Backtab}); },
                  -1, "14:30:00", 0},
        PressCase{"ADigitThenTab", 1,
                  [](auto& d) {
                      TypeKeys(d, "4");
                      Press({Qt::Key_Tab});
                  },
                  -1, "14:04:00", 1}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvo::uitest
