#include "detail/listwidget.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "detail/wndimpl.h"

namespace korvo::window {

namespace {

// The double-click of the list view, with the row under the mouse.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QTreeWidget* tree, Wnd& list) : QObject(tree), m_tree(tree), m_list(list) {}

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
    Wnd& m_list;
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

// Without a current row (rows rebuilt, say) the keys go where the Windows list view sends them,
// which counts it as row -1: Down and Home to the first row, End to the last, the page keys to
// the first or last row in view; above it Up finds none. Qt would take the first row for each,
// and what the program then does to the selected row would hit another one.
class ListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (currentIndex().isValid()) return QTreeWidget::moveCursor(action, modifiers);
        const int count = topLevelItemCount();
        if (m_focusing || count == 0) return {};
        const int top = std::max(0, indexAt(QPoint(0, 0)).row());
        const int rowHeight = std::max(1, visualRect(model()->index(top, 0)).height());
        const int page = std::max(1, viewport()->height() / rowHeight);
        int row = -1;
        switch (action) {
            case MoveDown:
            case MoveNext:
            case MoveHome: row = 0; break;
            case MoveEnd: row = count - 1; break;
            case MovePageUp: row = top; break;
            case MovePageDown: row = std::min(top + page - 1, count - 1); break;
            case MoveLeft:
            case MoveRight:
                // Sideways the report view scrolls its columns, with a current row or without.
                horizontalScrollBar()->triggerAction(action == MoveLeft
                                                         ? QAbstractSlider::SliderSingleStepSub
                                                         : QAbstractSlider::SliderSingleStepAdd);
                break;
            default: break;
        }
        return row < 0 ? QModelIndex() : model()->index(row, 0);
    }

    // Shift selects from the anchor to the key's or the click's row. Without a current row there
    // is none, and Windows selects that row alone where Qt would start at the top of the view.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const bool keyOrClick = event && (event->type() == QEvent::KeyPress ||
                                          event->type() == QEvent::MouseButtonPress);
        if (!currentIndex().isValid() && keyOrClick &&
            (static_cast<const QInputEvent*>(event)->modifiers() & Qt::ShiftModifier))
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return QTreeWidget::selectionCommand(index, event);
    }

    // Windows gives no row the focus when the list gains it; Qt would make the first current.
    void focusInEvent(QFocusEvent* event) override {
        m_focusing = true;
        QTreeWidget::focusInEvent(event);
        m_focusing = false;
    }

private:
    bool m_focusing = false;
};

}  // namespace

QWidget* MakeListWidget(Wnd& list, QWidget* parentWidget, Wnd* parent, int id,
                        bool singleSelection) {
    auto* tree = new ListView(parentWidget);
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

}  // namespace korvo::window
