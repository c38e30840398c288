#include "platform/window/listctrl.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <utility>

#include "detail/listwidget.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"

namespace korvo::window {

namespace {

QTreeWidget* Tree(const Wnd& wnd) { return qobject_cast<QTreeWidget*>(NativeWidget(wnd)); }

// The double-click of the list view, with the row under the mouse.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QTreeWidget* tree, ListCtrl& list)
        : QObject(tree), m_tree(tree), m_list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_tree->indexAt(mouse->position().toPoint());
            const int row = index.isValid() ? index.row() : -1;
            if (row >= 0) m_tree->setCurrentIndex(m_tree->model()->index(row, 0));
            NotifyParent(m_list, NM_DBLCLK, row);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_tree;
    ListCtrl& m_list;
};

// The style lays a cell's text out three times to place, elide and draw it, the whole text each
// time, which costs more than the rest of a list's paint. One-line texts are drawn here as the
// style draws them: only what can show, laid out once; others are left to the style.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        const Shown shown = Showable(opt.text, opt.fontMetrics, area.width());
        if (shown == Shown::ByTheStyle) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            return;
        }
        QString text = std::exchange(opt.text, QString());
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (shown == Shown::Elided)
            text = opt.fontMetrics.elidedText(text, Qt::ElideRight, area.width());

        QPalette::ColorGroup group = QPalette::Normal;
        if (!(opt.state & QStyle::State_Enabled))
            group = QPalette::Disabled;
        else if (!(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QPalette::ColorRole role =
            (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setPen(opt.palette.color(group, role));
        painter->setFont(opt.font);
        painter->drawText(area, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    enum class Shown { Whole, Elided, ByTheStyle };

    // Whether a text fits `width` for certain, must be elided, or is left to the style (line
    // breaks, surrogates). An elided text is cut first to a prefix that overfills the width by
    // a margin, which elides to the same picture as the whole text.
    static Shown Showable(QString& text, const QFontMetrics& metrics, int width) {
        const int margin = width / 4 + 4 * metrics.averageCharWidth();
        int advance = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == '\n' || c == '\r' || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator || c.isSurrogate())
                return Shown::ByTheStyle;
            advance += metrics.horizontalAdvance(c);
            if (advance > width + margin) {
                text.truncate(i + 1);
                return Shown::Elided;
            }
        }
        return advance + margin <= width ? Shown::Whole : Shown::Elided;
    }
};

}  // namespace

QWidget* MakeListWidget(ListCtrl& list, QWidget* parentWidget, Wnd* parent, int id,
                        bool singleSelection) {
    auto* tree = new QTreeWidget(parentWidget);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(singleSelection ? QAbstractItemView::SingleSelection
                                           : QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setColumnCount(0);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree->header()->setMinimumSectionSize(0);
    tree->viewport()->installEventFilter(new DoubleClickFilter(tree, list));
    tree->setItemDelegate(new CellDelegate(tree));
    // Column widths are pixels chosen for a narrower font than ours: the condensed face
    // (fonts-dejavu-extra) keeps the cells whole.
    QFont font = tree->font();
    font.setStretch(QFont::Condensed);
    tree->setFont(font);
    Attach(list, tree, parent, id);
    return tree;
}

ListCtrl::ListCtrl() = default;
ListCtrl::~ListCtrl() = default;

bool ListCtrl::Create(unsigned style, const Rect& rect, Wnd* parent, int id) {
    QWidget* parentWidget = parent ? NativeWidget(*parent) : nullptr;
    if (IsWindow() || (parent && !parentWidget)) return false;
    QWidget* tree = MakeListWidget(*this, parentWidget, parent, id, (style & LVS_SINGLESEL) != 0);
    tree->setGeometry(rect.x, rect.y, rect.cx, rect.cy);
    tree->setEnabled((style & WS_DISABLED) == 0);
    tree->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    tree->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

int ListCtrl::InsertColumn(int column, std::string_view heading, int format, int width) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || column < 0) return -1;
    const int count = tree->columnCount();
    const int at = column > count ? count : column;
    QStringList headings;
    for (int c = 0; c < count; ++c) headings << tree->headerItem()->text(c);
    std::vector<int> widths;
    for (int c = 0; c < count; ++c) widths.push_back(tree->columnWidth(c));
    headings.insert(at, FromAnsi(heading));
    widths.insert(widths.begin() + at, width < 0 ? 100 : width);
    tree->setColumnCount(count + 1);
    tree->setHeaderLabels(headings);
    // Rows move their texts one column on behind the new one.
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        for (int c = count; c > at; --c) item->setText(c, item->text(c - 1));
        item->setText(at, QString());
    }
    const Qt::Alignment align =
        (format == LVCFMT_LEFT ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    tree->headerItem()->setTextAlignment(at, align);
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
    const int at = row > tree->topLevelItemCount() ? tree->topLevelItemCount() : row;
    auto* item = new QTreeWidgetItem();
    item->setText(0, FromAnsi(text));
    tree->insertTopLevelItem(at, item);
    return at;
}

bool ListCtrl::SetItemText(int row, int column, std::string_view text) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount() || column < 0 ||
        column >= tree->columnCount()) {
        return false;
    }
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
    for (int r = start + 1; r < tree->topLevelItemCount(); ++r) {
        if (!(flags & LVNI_SELECTED) || tree->topLevelItem(r)->isSelected()) return r;
    }
    return -1;
}

void ListCtrl::SetItemSelected(int row, bool selected) {
    QTreeWidget* tree = Tree(*this);
    if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
    tree->topLevelItem(row)->setSelected(selected);
}

int ListCtrl::GetSelectedCount() const {
    const QTreeWidget* tree = Tree(*this);
    return tree ? static_cast<int>(tree->selectedItems().size()) : 0;
}

}  // namespace korvo::window
