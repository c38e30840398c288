#include "detail/listwidget.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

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

}  // namespace

QWidget* MakeListWidget(Wnd& list, QWidget* parentWidget, Wnd* parent, int id,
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
    // Column widths are pixels chosen for a narrower font than ours: the condensed face
    // (fonts-dejavu-extra) keeps the cells whole.
    QFont font = tree->font();
    font.setStretch(QFont::Condensed);
    tree->setFont(font);
    Attach(list, tree, parent, id);
    return tree;
}

}  // namespace korvo::window
