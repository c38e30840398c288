#include "platform/window/framewnd.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/window/qtsupport.h"
#include "platform/window/wndimpl.h"

namespace korvo::window {

namespace {

constexpr const char* kCommandProperty = "korvoCommand";

// Keeps the outer size fixed: once the window manager tells its frame, the client area takes
// what is left of the outer size.
class FrameWidget : public QMainWindow {
public:
    FrameWidget(Size outer) : outer_(outer) {}

protected:
    bool event(QEvent* event) override {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
            event->type() == QEvent::Resize) {
            const QSize frame = frameGeometry().size();
            const QSize margins = frame - size();
            if (isVisible() && margins != margins_) {
                margins_ = margins;
                setFixedSize(outer_.cx - margins.width(), outer_.cy - margins.height());
            }
        }
        return handled;
    }

private:
    Size outer_;
    QSize margins_{0, 0};
};

QMainWindow* Main(const Wnd& wnd) { return qobject_cast<QMainWindow*>(NativeWidget(wnd)); }

FrameWnd::MenuItemInfo Describe(QAction* action) {
    FrameWnd::MenuItemInfo info;
    info.separator = action->isSeparator();
    info.text = ToAnsi(action->text());
    info.enabled = action->isEnabled();
    info.checked = action->isChecked();
    info.id = action->property(kCommandProperty).toInt();
    if (QMenu* menu = action->menu()) {
        for (QAction* child : menu->actions()) info.items.push_back(Describe(child));
    }
    return info;
}

}  // namespace

FrameWnd::FrameWnd() = default;
FrameWnd::~FrameWnd() { DestroyWindow(); }

bool FrameWnd::Create(std::string_view caption, Size outerSize) {
    if (IsWindow()) return false;
    outer_ = outerSize;
    auto* widget = new FrameWidget(outerSize);
    widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    widget->setWindowTitle(FromAnsi(caption));
    widget->setWindowIcon(AppIcon());
    widget->setFixedSize(outerSize.cx, outerSize.cy);
    Attach(*this, widget, nullptr, 0);
    return true;
}

bool FrameWnd::LoadMenu(std::span<const MenuEntry> entries) {
    QMainWindow* main = Main(*this);
    if (!main) return false;
    QMenuBar* bar = main->menuBar();
    std::vector<QMenu*> open;
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuKind::Popup: {
                QMenu* menu = open.empty() ? bar->addMenu(FromAnsi(entry.text))
                                           : open.back()->addMenu(FromAnsi(entry.text));
                open.push_back(menu);
                break;
            }
            case MenuKind::End:
                if (open.empty()) return false;
                open.pop_back();
                break;
            case MenuKind::Separator:
                if (open.empty()) return false;
                open.back()->addSeparator();
                break;
            case MenuKind::Command: {
                if (open.empty()) return false;
                QAction* action = open.back()->addAction(FromAnsi(entry.text));
                const int id = entry.id;
                action->setProperty(kCommandProperty, id);
                QObject::connect(action, &QAction::triggered, main, [this, id] { SendCommand(id); });
                break;
            }
        }
    }
    return open.empty();
}

bool FrameWnd::CreateToolBar(const ToolbarTemplate& toolbar,
                             const std::function<std::string(int)>& tooltip) {
    QMainWindow* main = Main(*this);
    if (!main || !toolbar.bitmap) return false;
    const QPixmap strip(toolbar.bitmap);
    if (strip.isNull()) return false;
    auto* bar = new QToolBar(main);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setIconSize(QSize(toolbar.imageWidth, toolbar.imageHeight));
    bar->toggleViewAction()->setEnabled(false);
    int image = 0;
    for (const int id : toolbar.items) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        const QPixmap picture =
            strip.copy(image++ * toolbar.imageWidth, 0, toolbar.imageWidth, toolbar.imageHeight);
        QAction* action = bar->addAction(QIcon(picture), QString());
        action->setToolTip(FromAnsi(tooltip(id)));
        action->setProperty(kCommandProperty, id);
        QObject::connect(action, &QAction::triggered, main, [this, id] { SendCommand(id); });
        // Buttons of the picture plus 7 pixels each way.
        bar->widgetForAction(action)->setFixedSize(toolbar.imageWidth + 7, toolbar.imageHeight + 7);
    }
    main->addToolBar(Qt::TopToolBarArea, bar);
    return true;
}

void FrameWnd::LoadAccelerators(std::span<const Accelerator> accelerators) {
    QMainWindow* main = Main(*this);
    if (!main) return;
    for (const Accelerator& a : accelerators) {
        Qt::KeyboardModifiers mods;
        if (a.modifiers & kModControl) mods |= Qt::ControlModifier;
        if (a.modifiers & kModShift) mods |= Qt::ShiftModifier;
        if (a.modifiers & kModAlt) mods |= Qt::AltModifier;
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, Qt::Key(a.key))), main);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = a.command;
        QObject::connect(shortcut, &QShortcut::activated, main, [this, id] { SendCommand(id); });
    }
}

void FrameWnd::SetView(Wnd& view) {
    QMainWindow* main = Main(*this);
    if (main && NativeWidget(view)) main->setCentralWidget(NativeWidget(view));
}

void FrameWnd::Show() {
    if (QMainWindow* main = Main(*this)) main->show();
}

void FrameWnd::Close() {
    if (QMainWindow* main = Main(*this)) main->close();
}

void FrameWnd::SendCommand(int id) { OnCommand(id, 0); }

std::vector<FrameWnd::MenuItemInfo> FrameWnd::MenuItems() const {
    std::vector<MenuItemInfo> items;
    if (QMainWindow* main = Main(*this)) {
        for (QAction* action : main->menuBar()->actions()) items.push_back(Describe(action));
    }
    return items;
}

std::vector<FrameWnd::ToolItemInfo> FrameWnd::ToolbarItems() const {
    std::vector<ToolItemInfo> items;
    QMainWindow* main = Main(*this);
    if (!main) return items;
    for (QToolBar* bar : main->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            ToolItemInfo info;
            if (!action->isSeparator()) {
                info.id = action->property(kCommandProperty).toInt();
                info.tooltip = ToAnsi(action->toolTip());
                const QSize button = bar->widgetForAction(action)->size();
                info.button = Size{button.width(), button.height()};
                info.image = Size{bar->iconSize().width(), bar->iconSize().height()};
            }
            items.push_back(info);
        }
    }
    return items;
}

std::vector<std::string> FrameWnd::Shortcuts() const {
    std::vector<std::string> keys;
    QMainWindow* main = Main(*this);
    if (!main) return keys;
    for (QShortcut* shortcut : main->findChildren<QShortcut*>()) {
        keys.push_back(shortcut->key().toString(QKeySequence::PortableText).toStdString());
    }
    for (QAction* action : main->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            keys.push_back(action->shortcut().toString(QKeySequence::PortableText).toStdString());
        }
    }
    return keys;
}

Size FrameWnd::OuterSize() const {
    QMainWindow* main = Main(*this);
    if (!main) return {};
    const QSize frame = main->frameGeometry().size();
    return Size{frame.width(), frame.height()};
}

bool FrameWnd::IsFixedSize() const {
    QMainWindow* main = Main(*this);
    return main && main->minimumSize() == main->maximumSize();
}

bool FrameWnd::HasMaximizeBox() const {
    QMainWindow* main = Main(*this);
    return main && main->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

bool FrameWnd::HasMinimizeBox() const {
    QMainWindow* main = Main(*this);
    return main && main->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool FrameWnd::HasStatusBar() const {
    QMainWindow* main = Main(*this);
    return main && main->findChild<QStatusBar*>() != nullptr;
}

bool FrameWnd::HasWindowIcon() const {
    QMainWindow* main = Main(*this);
    return main && !main->windowIcon().isNull();
}

}  // namespace korvo::window
