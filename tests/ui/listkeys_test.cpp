// The keys of a list that has no current row, as after "Kopieren" in the main list and after a
// move in the macro dialog's action list. They go where the Windows list view sends them: it
// counts no current row as row -1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "appfixture.h"
#include "platform/window/testing.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

// Lists longer than their view, scrolled so far that neither end is in view.
constexpr int kMacros = 49;
constexpr int kActions = 40;

enum class Goes { Nowhere, First, Last, TopInView, BottomInView };
// Which way the columns scroll; only the keys sideways are checked.
enum class Scrolls { Unchecked, Left, Right };

struct KeyCase {
    const char* name;
    QKeyCombination key;
    Goes goes;  // and selects that row alone
    Scrolls scrolls = Scrolls::Unchecked;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

enum class Where { MainList, ActionList };

const char* Name(Where where) { return where == Where::MainList ? "MainList" : "ActionList"; }
void PrintTo(Where where, std::ostream* os) { *os << Name(where); }

QTreeWidget* Tree(window::ListCtrl& list) {
    return qobject_cast<QTreeWidget*>(window::NativeWidget(list));
}

bool WhollyInView(QTreeWidget* tree, int row) {
    const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
    return rect.top() >= 0 && rect.bottom() < tree->viewport()->height();
}

// The row that the case's key goes to in the list as it stands, or -1.
int Target(QTreeWidget* tree, Goes goes) {
    const int count = tree->topLevelItemCount();
    int row = -1;
    switch (goes) {
        case Goes::Nowhere: break;
        case Goes::First: row = 0; break;
        case Goes::Last: row = count - 1; break;
        case Goes::TopInView:
            for (row = 0; row < count && !WhollyInView(tree, row);) ++row;
            break;
        case Goes::BottomInView:
            for (row = count - 1; row >= 0 && !WhollyInView(tree, row);) --row;
            break;
    }
    return row;
}

void Activate(QWidget* widget) {
    widget->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
}

class NoCurrentRow : public AppTest,
                     public ::testing::WithParamInterface<std::tuple<Where, KeyCase>> {
protected:
    // The list has the focus and no current row; the key goes to it.
    void PressAndCheck(window::ListCtrl& list) {
        const KeyCase& c = std::get<1>(GetParam());
        QTreeWidget* tree = Tree(list);
        ASSERT_TRUE(tree->hasFocus());
        ASSERT_FALSE(tree->currentIndex().isValid());
        tree->scrollToItem(tree->topLevelItem(tree->topLevelItemCount() / 2),
                           QAbstractItemView::PositionAtCenter);
        ASSERT_FALSE(WhollyInView(tree, 0) || WhollyInView(tree, tree->topLevelItemCount() - 1))
            << "the page keys need a list longer than its view";
        // A first column wider than the view, scrolled halfway, so that the keys sideways can
        // scroll either way.
        tree->header()->resizeSection(0, 3 * tree->viewport()->width());
        QApplication::processEvents();  // the list sets its scroll range in the event loop
        QScrollBar* sideways = tree->horizontalScrollBar();
        ASSERT_GT(sideways->maximum(), 2 * sideways->singleStep());
        sideways->setValue(sideways->maximum() / 2);
        const int halfway = sideways->value();
        const int target = Target(tree, c.goes);

        QTest::keyClick(tree, c.key.key(), c.key.keyboardModifiers());
        if (c.scrolls == Scrolls::Left) {
            EXPECT_LT(sideways->value(), halfway);
        } else if (c.scrolls == Scrolls::Right) {
            EXPECT_GT(sideways->value(), halfway);
        }
        EXPECT_EQ(tree->currentIndex().row(), target);
        EXPECT_EQ(list.GetNextItem(-1, window::LVNI_SELECTED), target);
        EXPECT_EQ(list.GetSelectedCount(), target < 0 ? 0 : 1);
        if (target >= 0) {
            EXPECT_TRUE(WhollyInView(tree, target)) << "the list scrolls to the row it went to";
        }
    }
};

TEST_P(NoCurrentRow, KeysGoWhereTheWindowsListViewSendsThem) {
    if (std::get<0>(GetParam()) == Where::MainList) {
        const store::MakroTable table = NumberedTable(kMacros);
        Start(&table);
        ASSERT_NO_FATAL_FAILURE(Activate(Tree(List())));
        SelectRows(List(), {0});
        Command(res::ID_MAKRO_KOPIEREN);
        PressAndCheck(List());
        return;
    }
    store::MakroTable table = NumberedTable(1);
    store::Makro& macro = table.macros[0];
    macro.actionCount = kActions;
    for (int i = 0; i < kActions; ++i)
        macro.actions[i] = SampleAction(12341234, 1111, 1, 0xFF, std::to_string(i).c_str());
    Start(&table);
    driver.Expect(res::IDD_MAKROATTRIBUTES, [this](window::Dialog& d) {
        auto& actions = *d.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
        ASSERT_NO_FATAL_FAILURE(Activate(Tree(actions)));
        SelectRows(actions, {0});
        Click(d, res::IDC_AKTION_RUNTER);
        // From the button on to the list, as a person tabs; it gains the focus without a row.
        for (int tabs = 0; tabs < 30 && !Tree(actions)->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        PressAndCheck(actions);
        PressEscape(d);
    });
    DoubleClickRow(List(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NoCurrentRow,
    ::testing::Combine(
        ::testing::Values(Where::MainList, Where::ActionList),
        ::testing::Values(
            KeyCase{"Home", Qt::Key_Home, Goes::First}, KeyCase{"End", Qt::Key_End, Goes::Last},
            KeyCase{"Down", Qt::Key_Down, Goes::First},
            // Nothing stands above row -1.
            KeyCase{"Up", Qt::Key_Up, Goes::Nowhere},
            KeyCase{"PageUp", Qt::Key_PageUp, Goes::TopInView},
            KeyCase{"PageDown", Qt::Key_PageDown, Goes::BottomInView},
            // Sideways the report view only scrolls.
            KeyCase{"Left", Qt::Key_Left, Goes::Nowhere, Scrolls::Left},
            KeyCase{"Right", Qt::Key_Right, Goes::Nowhere, Scrolls::Right},
            KeyCase{"Space", Qt::Key_Space, Goes::Nowhere},
            // Without a current row Shift has no row to start at.
            KeyCase{"ShiftEnd", Qt::ShiftModifier | Qt::Key_End, Goes::Last},
            KeyCase{"ShiftPageDown", Qt::ShiftModifier | Qt::Key_PageDown, Goes::BottomInView})),
    [](const ::testing::TestParamInfo<NoCurrentRow::ParamType>& info) {
        return std::string(Name(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

// The fault as a person met it: "Löschen", which asks nothing, took another macro than the
// copy that End went to.
class ListKeys : public AppTest {};

TEST_F(ListKeys, EndOrAShiftClickAfterKopierenThenLoeschenDeletesTheCopy) {
    const auto viaEnd = [](QTreeWidget* tree) { QTest::keyClick(tree, Qt::Key_End); };
    // The mouse as the keys: with no row to start at, Shift takes the clicked row alone.
    const auto viaShiftClick = [](QTreeWidget* tree) {
        const QRect row = tree->visualItemRect(tree->topLevelItem(3));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier, row.center());
    };
    for (const auto& pick : {std::function<void(QTreeWidget*)>(viaEnd), {viaShiftClick}}) {
        const store::MakroTable table = NumberedTable(3);
        Start(&table);
        ASSERT_NO_FATAL_FAILURE(Activate(Tree(List())));
        SelectRows(List(), {0});
        Command(res::ID_MAKRO_KOPIEREN);
        pick(Tree(List()));
        EXPECT_EQ(List().GetSelectedCount(), 1);
        Command(res::ID_MAKRO_LOESCHEN);
        const store::MakroTable saved = DatTable();
        ASSERT_EQ(saved.count, 3);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(saved.macros[slot].name.str(), "Makro " + std::to_string(slot + 1));
        app.reset();
    }
}

}  // namespace
}  // namespace korvo::uitest
