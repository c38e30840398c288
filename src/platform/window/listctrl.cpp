/*
 * ListCtrl drives a QTreeWidget made by MakeListWidget as a list of rows and columns addressed by
 * integer indices, with every text passed in code page 1252 and converted through FromAnsi and
 * ToAnsi. Each method first looks the tree up through Tree, so before Create succeeds the queries
 * give -1, 0, false or an empty string and touch no widget. Rows are top-level items only. Insert
 * positions past the end are clamped to an append, while the other methods reject an index out of
 * range.
 */
#include "platform/window/listctrl.h"

#include <QTreeWidget>

#include "detail/listwidget.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"

namespace korvo::window {

namespace {

// qobject_cast gives nullptr both when the window has no widget yet and when its widget is no
// tree, which is the case every method below checks first.
QTreeWidget* Tree(const Wnd& wnd) { return qobject_cast<QTreeWidget*>(NativeWidget(wnd)); }

}  // namespace

ListCtrl::ListCtrl() = default;
ListCtrl::~ListCtrl() = default;

bool ListCtrl::Create(unsigned style, const Rect& rect, Wnd* parent, int id) {
    QWidget* parentWidget = parent ? NativeWidget(*parent) : nullptr;
    // A second Create fails, and so does a parent window that has no widget yet, since the tree
    // would otherwise be made without its parent.
    if (IsWindow() || (parent && !parentWidget)) return false;
    QWidget* tree = MakeListWidget(*this, parentWidget, parent, id, (style & LVS_SINGLESEL) != 0);
    tree->setGeometry(rect.x, rect.y, rect.cx, rect.cy);
    tree->setEnabled((style & WS_DISABLED) == 0);
    // With WS_TABSTOP the list takes focus from Tab as well as from a click; without it, only from
    // a click.
    tree->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    tree->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

int ListCtrl::InsertColumn(int column, std::string_view heading, int format, int width) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || column < 0) return -1;
    const int count = tree->columnCount();
    // A column past the end is appended: with 2 columns, InsertColumn(5, ...) inserts at 2 and
    // returns 2.
    const int at = column > count ? count : column;
    QStringList headings;
    // Headings and widths are read before setColumnCount, because setHeaderLabels rewrites every
    // label and the widths are set again once the count has grown.
    for (int c = 0; c < count; ++c) headings << tree->headerItem()->text(c);
    std::vector<int> widths;
    for (int c = 0; c < count; ++c) widths.push_back(tree->columnWidth(c));
    headings.insert(at, FromAnsi(heading));
    // A negative width gives the new column 100 pixels.
    widths.insert(widths.begin() + at, width < 0 ? 100 : width);
    tree->setColumnCount(count + 1);
    tree->setHeaderLabels(headings);
    // Rows move their texts one column on behind the new one.
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        // Texts are moved from the last column down so none is overwritten before it is copied:
        // with 3 columns and at = 1, column 3 takes column 2's text, column 2 takes column 1's,
        // then column 1 is emptied.
        for (int c = count; c > at; --c) item->setText(c, item->text(c - 1));
        item->setText(at, QString());
    }
    const Qt::Alignment align =
        (format == LVCFMT_LEFT ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    tree->headerItem()->setTextAlignment(at, align);
    // After the insert, widths holds count + 1 entries, one for each column, so c runs up to count
    // inclusive.
    for (int c = 0; c <= count; ++c) tree->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    return at;
}

int ListCtrl::GetColumnCount() const {
    const QTreeWidget* tree = Tree(*this);
    return tree ? tree->columnCount() : 0;
}

std::string ListCtrl::GetColumnHeading(int column) const {
    const QTreeWidget* tree = Tree(*this);
    if (!tree || column < 0 || column >= tree->columnCount()) return {};
    return ToAnsi(tree->headerItem()->text(column));
}

int ListCtrl::GetColumnWidth(int column) const {
    const QTreeWidget* tree = Tree(*this);
    if (!tree || column < 0 || column >= tree->columnCount()) return 0;
    return tree->columnWidth(column);
}

int ListCtrl::InsertItem(int row, std::string_view text) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0) return -1;
    // A row past the end is appended, and the returned index is where the row really went.
    const int at = row > tree->topLevelItemCount() ? tree->topLevelItemCount() : row;
    auto* item = new QTreeWidgetItem();
    item->setText(0, FromAnsi(text));
    tree->insertTopLevelItem(at, item);
    return at;
}

bool ListCtrl::SetItemText(int row, int column, std::string_view text) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount() || column < 0 ||
        column >= tree->columnCount())
        return false;
    tree->topLevelItem(row)->setText(column, FromAnsi(text));
    return true;
}

std::string ListCtrl::GetItemText(int row, int column) const {
    const QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount()) return {};
    return ToAnsi(tree->topLevelItem(row)->text(column));
}

bool ListCtrl::DeleteItem(int row) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount()) return false;
    // takeTopLevelItem only detaches the item from the tree, so it is deleted here.
    delete tree->takeTopLevelItem(row);
    return true;
}

bool ListCtrl::DeleteAllItems() {
    QTreeWidget* tree = Tree(*this);
    if (!tree) return false;
    tree->clear();
    return true;
}

int ListCtrl::GetItemCount() const {
    const QTreeWidget* tree = Tree(*this);
    return tree ? tree->topLevelItemCount() : 0;
}

int ListCtrl::GetNextItem(int start, int flags) const {
    const QTreeWidget* tree = Tree(*this);
    if (!tree) return -1;
    // The search starts after start, so -1 begins at row 0. Without LVNI_SELECTED the next row is
    // returned; with it, rows 0 to 4 with 1 and 4 selected and start 1 give 4. No other flag is
    // looked at.
    for (int r = start + 1; r < tree->topLevelItemCount(); ++r)
        if (!(flags & LVNI_SELECTED) || tree->topLevelItem(r)->isSelected()) return r;
    return -1;
}

void ListCtrl::SetItemSelected(int row, bool selected) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
    tree->topLevelItem(row)->setSelected(selected);
}

int ListCtrl::GetSelectedCount() const {
    const QTreeWidget* tree = Tree(*this);
    // With whole-row selection each selected row counts once.
    return tree ? static_cast<int>(tree->selectedItems().size()) : 0;
}

}  // namespace korvo::window
