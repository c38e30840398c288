// Every dialog template: ids, places and texts as given, and texts that fit once built.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/qtsupport.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

using window::ControlKind;
namespace st = window::style;

struct Expected {
    int dialog;
    const char* caption;  // UTF-8
    int cx, cy;
    const char* font;
    struct Control {
        int id;
        ControlKind kind;
        const char* text;  // UTF-8
        int x, y, cx, cy;
        unsigned styles;
    };
    std::vector<Control> controls;
};

const unsigned V = st::kVisible;
const unsigned T = st::kTabStop;

const std::vector<Expected> kExpected{
    {res::IDD_ABOUTBOX, "Info über Korvo Pelmarin", 235, 58, "MS Shell Dlg",
     {{-1, ControlKind::Icon, "", 11, 17, 20, 20, V},
      {-1, ControlKind::Static, "Software Version: 1.02", 40, 10, 119, 8, V | st::kNoPrefix},
      {1, ControlKind::PushButton, "OK", 178, 7, 50, 16, V | T | st::kDefault | st::kGroup},
      {1031, ControlKind::Static, "Firmware Version: ", 40, 21, 119, 8, V},
      {1032, ControlKind::Static, "aktuelle Uhrzeit: ", 39, 32, 119, 8, V}}},
    {res::IDD_HAUSCODE, "Hauscode eingeben", 193, 39, "MS Sans Serif",
     {{1, ControlKind::PushButton, "OK", 137, 16, 50, 16, V | T | st::kDefault},
      {2, ControlKind::PushButton, "Abbrechen", 104, 7, 50, 16, T | st::kDisabled},
      {1002, ControlKind::Static, "Hauscode", 8, 8, 91, 9, V | st::kGroup},
      {1001, ControlKind::Edit, "", 8, 18, 49, 13, V | T | st::kBorder | st::kAutoHScroll},
      {1025, ControlKind::PushButton, "Neu", 66, 16, 50, 16, V | T}}},
    {res::IDD_STARTINTERVALL, "Startzeit eingeben", 269, 42, "MS Shell Dlg",
     {{1, ControlKind::PushButton, "OK", 212, 14, 50, 14, V | T | st::kDefault},
      {2, ControlKind::PushButton, "Abbrechen", 134, 22, 50, 14, T},
      {-1, ControlKind::Static,
       "Bitte geben Sie die Startzeitpunkt für alle Makros\n\ran, die in Intervallen gestartet "
       "werden. ",
       8, 12, 167, 18, V},
      {1030, ControlKind::TimePicker, "", 169, 14, 34, 15, V | T | st::kRight}}},
};

class Templates : public ::testing::TestWithParam<Expected> {};

TEST_P(Templates, HoldIdsPlacesAndTextsAsGiven) {
    const Expected& e = GetParam();
    const window::DialogTemplate& t = res::DialogTemplate(e.dialog);
    EXPECT_EQ(Utf8(t.caption), e.caption);
    EXPECT_EQ(t.cx, e.cx);
    EXPECT_EQ(t.cy, e.cy);
    EXPECT_STREQ(t.fontName, e.font);
    EXPECT_EQ(t.pointSize, 8);
    ASSERT_EQ(t.controls.size(), e.controls.size());
    std::set<int> ids;
    for (std::size_t i = 0; i < e.controls.size(); ++i) {
        const auto& c = t.controls[i];
        const auto& x = e.controls[i];
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(c.id, x.id);
        EXPECT_EQ(c.kind, x.kind);
        EXPECT_EQ(Utf8(c.text), x.text);
        EXPECT_EQ((window::Rect{c.x, c.y, c.cx, c.cy}), (window::Rect{x.x, x.y, x.cx, x.cy}));
        EXPECT_EQ(c.styles, x.styles);
        EXPECT_TRUE((window::Rect{0, 0, t.cx, t.cy}).Contains(window::Rect{c.x, c.y, c.cx, c.cy}));
        if (c.id != window::kNoId) {
            EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
        }
    }
}

// Built with the mapped font, every text is whole: no line wider than its control and the
// lines within its height; the picker shows its whole time.
TEST_P(Templates, TextsFitTheirControls) {
    const Expected& e = GetParam();
    UiDriver driver;
    window::Dialog dialog(res::DialogTemplate(e.dialog));
    driver.Expect(e.dialog, [](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        ASSERT_NE(top, nullptr);
        for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QFontMetrics metrics(w->font());
            QString text;
            int padding = 0;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
                padding = 8;
            } else {
                continue;
            }
            const QStringList lines = text.split('\n');
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line) + padding, w->width())
                    << line.toStdString();
            }
            EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), w->height() + 1)
                << text.toStdString();
        }
        for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->inherits("QDateTimeEdit")) {
                EXPECT_GE(w->width(), w->sizeHint().width());
            }
            EXPECT_TRUE(top->rect().contains(w->geometry())) << w->metaObject()->className();
        }
        d.EndDialog(window::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), window::IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Templates, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::to_string(info.param.dialog); });

TEST(Templates, EveryDialogHasAnExpectation) {
    std::set<int> expected;
    for (const auto& e : kExpected) expected.insert(e.dialog);
    for (const auto& t : res::AllDialogTemplates()) EXPECT_TRUE(expected.count(t.id)) << t.id;
}

}  // namespace
}  // namespace korvo::uitest
