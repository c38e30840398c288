/*
 * Reads back the Qt widgets behind a FrameWnd for tests: its menu tree, toolbar buttons,
 * shortcuts, outer size and frame flags. Each reader finds the QMainWindow through Main and gives
 * an empty list, an empty size or false when the frame has none. Command ids come from the
 * kCommandProperty property on actions and buttons, and texts pass through ToAnsi, so characters
 * outside code page 1252 read as '?'.
 */
#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

#include "detail/framewndimpl.h"
#include "detail/qtsupport.h"
#include "platform/window/testing.h"

namespace korvo::window {

namespace {

// nullptr when the frame has no widget yet or its widget is no main window.
QMainWindow* Main(const FrameWnd& frame) { return qobject_cast<QMainWindow*>(NativeWidget(frame)); }

// The function recurses into submenus, so a popup's entries nest in its items.
MenuItemInfo Describe(QAction* action) {
    MenuItemInfo info;
    info.separator = action->isSeparator();
    info.text = ToAnsi(action->text());
    info.enabled = action->isEnabled();
    info.checked = action->isChecked();
    // An action without the property converts to 0, the same id that popups and separators report.
    info.id = action->property(kCommandProperty).toInt();
    if (QMenu* menu = action->menu())
        for (QAction* child : menu->actions()) info.items.push_back(Describe(child));
    return info;
}

}  // namespace

std::vector<MenuItemInfo> MenuItems(const FrameWnd& frame) {
    std::vector<MenuItemInfo> items;
    if (QMainWindow* main = Main(frame))
        for (QAction* action : main->menuBar()->actions()) items.push_back(Describe(action));
    return items;
}

std::vector<ToolItemInfo> ToolbarItems(const FrameWnd& frame) {
    std::vector<ToolItemInfo> items;
    QMainWindow* main = Main(frame);
    // The toolbar is found by its object name; without it, or without a layout, the list is empty.
    auto* bar = main ? main->findChild<QWidget*>(QStringLiteral("korvoToolbar")) : nullptr;
    if (!bar || !bar->layout()) return items;
    QLayout* row = bar->layout();
    // With 5 layout items, items 0 to 3 are described and the trailing stretch is left out.
    for (int i = 0; i + 1 < row->count(); ++i) {  // the last item is the stretch behind
        ToolItemInfo info;
        // A layout item that is not a tool button still yields an entry, with id 0 and empty
        // sizes, as a separator does.
        if (auto* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget())) {
            info.id = button->property(kCommandProperty).toInt();
            info.tooltip = ToAnsi(button->toolTip());
            info.accessibleName = ToAnsi(button->accessibleName());
            info.button = Size{button->width(), button->height()};
            info.image = Size{button->iconSize().width(), button->iconSize().height()};
        }
        items.push_back(info);
    }
    return items;
}

std::vector<std::string> Shortcuts(const FrameWnd& frame) {
    std::vector<std::string> keys;
    QMainWindow* main = Main(frame);
    if (!main) return keys;
    // QShortcut keys come first, then action shortcuts. PortableText spells them the same on every
    // platform.
    for (QShortcut* shortcut : main->findChildren<QShortcut*>())
        keys.push_back(shortcut->key().toString(QKeySequence::PortableText).toStdString());
    for (QAction* action : main->findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            keys.push_back(action->shortcut().toString(QKeySequence::PortableText).toStdString());
    return keys;
}

Size OuterSize(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    if (!main) return {};
    // frameGeometry includes the window frame, unlike size().
    const QSize outer = main->frameGeometry().size();
    return Size{outer.width(), outer.height()};
}

bool IsFixedSize(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    // A window counts as fixed only when its minimum and maximum sizes are equal.
    return main && main->minimumSize() == main->maximumSize();
}

bool HasMaximizeBox(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    return main && main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

bool HasMinimizeBox(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    return main && main->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool HasStatusBar(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    return main && main->findChild<QStatusBar*>() != nullptr;
}

bool HasWindowIcon(const FrameWnd& frame) {
    QMainWindow* main = Main(frame);
    return main && !main->windowIcon().isNull();
}

}  // namespace korvo::window
