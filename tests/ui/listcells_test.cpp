// The list draws a cell's text itself to save the style's repeated layouts of it: the picture
// must stay the one the style draws, whatever the text, column, selection or state.
#include <gtest/gtest.h>

#include <QImage>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <array>
#include <string>

#include "base/cp1252.h"
#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "platform/window/testing.h"
#include "platform/window/winconst.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

using window::ControlKind;
using window::ControlTemplate;
namespace st = window::style;

// The control id of the one list in the dialog.
constexpr int kList = 101;

// A single list view filling almost the whole 300 by 160 dialog.
constexpr std::array kControls{
    ControlTemplate{kList, ControlKind::ListView, "", 4, 4, 292, 150,
                    st::kVisible | st::kTabStop | st::kBorder},
};
// The dialog template; its id 991 is the key under which the driver's script is registered.
constexpr window::DialogTemplate kTemplate{991, "Liste", "MS Sans Serif", 8, 300, 160, kControls};

// Renders the tree widget as it would appear, so the two delegates can be compared pixel by pixel.
QImage Picture(QTreeWidget* tree) { return tree->grab().toImage(); }

TEST(ListCells, DrawTheSamePictureAsTheStyle) {
    // The test text includes a 255-character text that overflows every column and a line with
    // non-ASCII characters.
    const std::string longText(255, 'w');
    const std::string mixed = "Küche für 3 s, Wohnzimmer endlos, Rampe Schlafzimmer \xA0 i.l.j,";
    // Column widths 20, 60, 90 and 110 px; the second column aligned right.
    const std::array<std::array<std::string, 4>, 9> rows{{
        {"", "", "", ""},
        {"1", "1234", "12341234", "Aus"},
        {longText, longText, longText, longText},
        {mixed, mixed, mixed, mixed},
        {"iiiiiiiiii", "iiiiiiiiiiiiiiii", "llllllllllllllllllllllll", "WWWWWWWWWW"},
        {"Zeile\r\nzwei", "a\nb", "c\rd", "Ende"},
        {"Wohnzimmer", "Wohnzimmer", "Wohnzimmer", "Wohnzimmer"},
        {"04:16:00", "0.25 s", "Dim up and down", "Ein (auf Helligkeitsstufe 5)"},
        {std::string(40, '.'), std::string(40, 'M'), std::string(60, ' ') + "x", "x"},
    }};
    UiDriver driver;
    driver.Expect(kTemplate.id, [&](window::Dialog& d) {
        auto* list = d.GetDlgItem<window::ListCtrl>(kList);
        list->InsertColumn(0, "A", window::LVCFMT_LEFT, 20);
        list->InsertColumn(1, "B", window::LVCFMT_LEFT, 60);
        list->InsertColumn(2, "C", window::LVCFMT_LEFT, 90);
        list->InsertColumn(3, "D", window::LVCFMT_LEFT, 110);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            list->InsertItem(r, rows[static_cast<std::size_t>(r)][0]);
            for (int c = 1; c < 4; ++c)
                list->SetItemText(r, c,
                                  rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        }
        // Rows 3 and 6 are selected, so the selected look is compared too.
        list->SetItemSelected(3, true);
        list->SetItemSelected(6, true);
        auto* tree = qobject_cast<QTreeWidget*>(window::NativeWidget(*list));
        ASSERT_NE(tree, nullptr);
        // Column 1 is right-aligned item by item through Qt, because the columns were inserted
        // left-aligned.
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            tree->topLevelItem(r)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);

        // For each state, the picture drawn with the list's own delegate is compared with the one
        // drawn by a plain QStyledItemDelegate. The own delegate is put back before the local one
        // goes out of scope, since the tree keeps only a pointer to its delegate.
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(enabled ? "enabled" : "disabled");
            tree->setEnabled(enabled);
            QAbstractItemDelegate* ours = tree->itemDelegate();
            const QImage drawn = Picture(tree);
            QStyledItemDelegate styles;
            tree->setItemDelegate(&styles);
            const QImage expected = Picture(tree);
            tree->setItemDelegate(ours);
            EXPECT_EQ(drawn, expected);
        }
        // Ending the dialog from inside the script lets DoModal return.
        d.EndDialog(window::IDCANCEL);
    });
    // The dialog is built straight from the template, so the driver's script runs as soon as
    // DoModal shows it.
    window::Dialog dialog(kTemplate);
    dialog.DoModal();
}

}  // namespace
}  // namespace korvo::uitest
