/*
 * Builds the program's main window on a QMainWindow. Create makes the fixed-size frame with an
 * empty column layout as central widget. LoadMenu, CreateToolBar and LoadAccelerators add ways to
 * issue commands, and SetView places the view in the column. Each menu entry, toolbar button and
 * shortcut carries an id and calls SendCommand. Create must come first; until then the other
 * methods fail or do nothing.
 */
#include "platform/window/framewnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include "detail/framewndimpl.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"

namespace korvo::window {

namespace {

// Keeps the outer size fixed: once the window manager tells its frame, the client area takes
// what is left of the outer size.
class FrameWidget : public QMainWindow {
public:
    FrameWidget(Size outer) : m_outer(outer) {}

protected:
    bool event(QEvent* event) override {
        // The event is passed on first and its result returned unchanged; the refit below only
        // adds to it.
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
            event->type() == QEvent::Resize) {
            // Frame margins are known only once the window manager frames the shown window. For
            // example, an outer 640x480 with 8-pixel sides and a 31-pixel title gives a fixed
            // client of 624x441.
            const QSize frame = frameGeometry().size();
            const QSize margins = frame - size();
            // The refit runs only when the margins change, so the resize that setFixedSize causes
            // does not repeat without end.
            if (isVisible() && margins != m_margins) {
                m_margins = margins;
                setFixedSize(m_outer.cx - margins.width(), m_outer.cy - margins.height());
            }
        }
        return handled;
    }

private:
    Size m_outer;
    QSize m_margins{0, 0};
};

// Width of a toolbar gap; paintEvent recognizes separators by exactly this width.
constexpr int kSeparatorWidth = 8;

// The row of command buttons below the menu, separated where the template has a gap, with a
// line below it as the classic toolbar has. A plain row has nothing a screen reader would
// find without a name; it reads as a tool bar.
class ToolRow : public QFrame {
public:
    explicit ToolRow(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("korvoToolbar"));
        setFrameShape(QFrame::NoFrame);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const QColor dark = option.palette.color(QPalette::Mid);
        const QColor light = option.palette.color(QPalette::Light);
        // The gaps between buttons get an etched line, as toolbar separators do.
        const auto* row = static_cast<QHBoxLayout*>(layout());
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem* item = row->itemAt(i);
            // The last item is skipped because it is the stretch added after the buttons.
            if (!item->spacerItem() || i + 1 == row->count()) continue;
            const QRect gap = item->geometry();
            // Only gaps of the separator width get a line; any other spacer stays plain.
            if (gap.width() != kSeparatorWidth) continue;
            const int x = gap.center().x();
            painter.setPen(dark);
            // A dark and a light line side by side, inset 3 pixels at the top and 4 at the bottom.
            painter.drawLine(x, 3, x, height() - 4);
            painter.setPen(light);
            painter.drawLine(x + 1, 3, x + 1, height() - 4);
        }
        painter.setPen(dark);
        // A line along the bottom edge sets the row off from the view below.
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// Accessibility factory: ToolRow widgets get the ToolBar role, and other objects are left to Qt
// through nullptr.
QAccessibleInterface* ToolRowAccessible(const QString&, QObject* object) {
    auto* row = dynamic_cast<ToolRow*>(object);
    return row ? new QAccessibleWidget(row, QAccessible::ToolBar) : nullptr;
}

// nullptr before Create or after the widget is gone, which each public method checks.
QMainWindow* Main(const Wnd& wnd) { return qobject_cast<QMainWindow*>(NativeWidget(wnd)); }

}  // namespace

FrameWnd::FrameWnd() = default;
FrameWnd::~FrameWnd() { DestroyWindow(); }

bool FrameWnd::Create(std::string_view caption, Size outerSize) {
    // A second Create on a live window fails and keeps the first one.
    if (IsWindow()) return false;
    m_outer = outerSize;
    auto* widget = new FrameWidget(outerSize);
    widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    widget->setWindowTitle(FromAnsi(caption));
    widget->setWindowIcon(AppIcon());
    // Fixed at the outer size for now; FrameWidget shrinks it to the client size once the frame is
    // known.
    widget->setFixedSize(outerSize.cx, outerSize.cy);
    // The toolbar row above the view, both inside the client area below the menu.
    auto* client = new QWidget(widget);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    widget->setCentralWidget(client);
    Attach(*this, widget, nullptr, 0);
    return true;
}

bool FrameWnd::LoadMenu(std::span<const MenuEntry> entries) {
    QMainWindow* main = Main(*this);
    if (!main) return false;
    QMenuBar* bar = main->menuBar();
    // Stack of the open menus: Popup pushes, End pops, and entries go to the innermost one.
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
                // End, Separator or Command outside any popup makes the call fail, though menus
                // added before stay on the bar.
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
                // The id is also stored on the action as kCommandProperty.
                action->setProperty(kCommandProperty, id);
                QObject::connect(action, &QAction::triggered, main,
                                 [this, id] { SendCommand(id); });
                break;
            }
        }
    }
    // The call also fails when a Popup has no matching End.
    return open.empty();
}

bool FrameWnd::CreateToolBar(const ToolbarTemplate& toolbar,
                             const std::function<std::string(int)>& tooltip) {
    QMainWindow* main = Main(*this);
    auto* column = main ? qobject_cast<QVBoxLayout*>(main->centralWidget()->layout()) : nullptr;
    if (!column || !toolbar.bitmap) return false;
    // The bitmap holds the images side by side, each imageWidth wide; the n-th non-zero id takes
    // the n-th image.
    const QPixmap strip(toolbar.bitmap);
    if (strip.isNull()) return false;
    // The static's initializer installs the factory once per process, on the first toolbar.
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&ToolRowAccessible), true);
    auto* bar = new ToolRow(main->centralWidget());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(1);
    int image = 0;
    for (const int id : toolbar.items) {
        // Id 0 is a separator: a gap of kSeparatorWidth that takes no image and that paintEvent
        // draws as an etched line.
        if (id == 0) {
            row->addSpacing(kSeparatorWidth);
            continue;
        }
        auto* button = new QToolButton(bar);
        // Example: with 16-pixel images, the third button copies columns 32 to 47 of the strip.
        button->setIcon(QIcon(
            strip.copy(image++ * toolbar.imageWidth, 0, toolbar.imageWidth, toolbar.imageHeight)));
        button->setIconSize(QSize(toolbar.imageWidth, toolbar.imageHeight));
        // Buttons of the picture plus 7 pixels each way.
        button->setFixedSize(toolbar.imageWidth + 7, toolbar.imageHeight + 7);
        button->setAutoRaise(true);
        // Toolbar buttons never take the keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        const QString tip = FromAnsi(tooltip(id));
        button->setToolTip(tip);
        // A screen reader names the button by what its tip says.
        button->setAccessibleName(tip);
        button->setProperty(kCommandProperty, id);
        QObject::connect(button, &QToolButton::clicked, main, [this, id] { SendCommand(id); });
        row->addWidget(button);
    }
    row->addStretch(1);
    // Index 0 places the toolbar above the view, even when SetView was called first.
    column->insertWidget(0, bar);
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
        // a.key is used directly as a Qt key code.
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, Qt::Key(a.key))), main);
        // Shortcuts fire while the frame window is the active window.
        shortcut->setContext(Qt::WindowShortcut);
        const int id = a.command;
        QObject::connect(shortcut, &QShortcut::activated, main, [this, id] { SendCommand(id); });
    }
}

void FrameWnd::SetView(Wnd& view) {
    QMainWindow* main = Main(*this);
    auto* column = main ? qobject_cast<QVBoxLayout*>(main->centralWidget()->layout()) : nullptr;
    // Stretch 1 lets the view fill the height left below the toolbar.
    if (column && NativeWidget(view)) column->addWidget(NativeWidget(view), 1);
}

void FrameWnd::Show() {
    if (QMainWindow* main = Main(*this)) main->show();
}

void FrameWnd::Close() {
    if (QMainWindow* main = Main(*this)) main->close();
}

// Frame commands from any source reach OnCommand with code 0.
void FrameWnd::SendCommand(int id) { OnCommand(id, 0); }

}  // namespace korvo::window
