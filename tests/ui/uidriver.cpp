/*
 * Implements a test driver that stands in for message boxes and modal dialogs, together with
 * helpers that operate controls the way a person would, through QTest. Message boxes are recorded
 * in boxes and are always answered with OK. Each modal dialog is matched against the head of a
 * queue of scripts that Expect fills in order; a dialog with no matching script at the head fails
 * the test and is cancelled. The helpers find a control's Qt widget by its dialog id and send real
 * mouse and key events, so the application's own handlers run. Other helpers read the
 * accessibility tree, grab pixels, and count open file descriptors.
 */
#include "uidriver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "base/cp1252.h"
#include "platform/window/testing.h"
#include "platform/window/waitcursor.h"

namespace korvo::uitest {

namespace {

// A missing id is reported as a non-fatal failure and yields nullptr, which the callers then
// assert on.
QWidget* Control(window::Wnd& parent, int id) {
    window::Wnd* item = parent.GetDlgItem(id);
    if (!item) {
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }
    return window::NativeWidget(*item);
}

}  // namespace

UiDriver::UiDriver() : m_installed(*this) {}
UiDriver::~UiDriver() {
    // A script left over at destruction means a dialog the test expected never opened.
    EXPECT_TRUE(m_scripts.empty()) << m_scripts.size() << " expected dialog(s) did not open";
}

void UiDriver::Expect(int templateId, Script script) {
    // Kept in arrival order; OnModal only ever looks at the front.
    m_scripts.emplace_back(templateId, std::move(script));
}

int UiDriver::OnMessageBox(const window::MessageBoxCall& call) {
    // A path stands on a line of its own, as the file system names it.
    std::string text = Utf8(call.text);
    if (!call.path.empty())
        text += "\r\n" + QFile::decodeName(QByteArray::fromStdString(call.path)).toStdString();
    Box box{std::move(text), Utf8(call.caption), call.type, call.owner,
            window::IsWaitCursorShown()};
    // onBox runs before the box is appended, so at that point boxes does not yet contain it.
    if (onBox) onBox(box);
    boxes.push_back(std::move(box));
    // Every box is answered with OK, whatever buttons its type offers.
    return window::IDOK;
}

void UiDriver::OnModal(window::Dialog& dialog) {
    const int id = dialog.Template().id;
    // Every opened dialog is logged, whether it was expected or not.
    dialogs.push_back(id);
    if (m_scripts.empty() || m_scripts.front().first != id) {
        ADD_FAILURE() << "unexpected dialog " << id;
        // Cancelling ends the unexpected dialog's modal loop so that the test can go on.
        dialog.EndDialog(window::IDCANCEL);
        return;
    }
    // The script is popped before it runs. A script can therefore queue further expectations for
    // nested dialogs, and these land at the back of the queue.
    Script script = std::move(m_scripts.front().second);
    m_scripts.pop_front();
    script(dialog);
}

void UiDriver::OnUpdateWindow(const window::Wnd& wnd) {
    if (onUpdateWindow) onUpdateWindow(wnd);
}

std::string Utf8(std::string_view ansi) { return base::Cp1252ToUtf8(ansi); }
std::string Ansi(std::string_view utf8) { return base::Utf8ToCp1252(utf8); }

void Click(window::Wnd& parent, int id) {
    QWidget* widget = Control(parent, id);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    ASSERT_NE(button, nullptr) << "control " << id << " is no button";
    // A disabled or hidden button fails the test instead of taking a click that does nothing.
    ASSERT_TRUE(button->isEnabled() && button->isVisible())
        << "control " << id << " cannot be clicked";
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(window::Wnd& parent, int id, std::string_view utf8) {
    QWidget* widget = Control(parent, id);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    // Ctrl+A then Delete empties the field first, so it ends up holding the typed text alone.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    TypeHere(widget, utf8);
}

void TypeHere(QWidget* widget, std::string_view utf8) {
    // QTest knows keys for ASCII only; other characters arrive as the text of an unnamed key,
    // one key for each character, also beyond the 16-bit range.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                Qt::NoModifier);
        }
    }
}

void PasteHere(QWidget* widget, std::string_view utf8) {
    // Goes through the real clipboard and Ctrl+V, so the widget's own paste handling runs. The
    // clipboard's previous content is replaced.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void PressEscape(window::Wnd& dialog) {
    QWidget* top = window::NativeWidget(dialog);
    ASSERT_NE(top, nullptr);
    // Keys go to the focused control so that its own handling sees them first; without a focused
    // control, the window gets them.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QTest::keyClick(target, Qt::Key_Escape);
}

void PressEnter(window::Wnd& dialog) {
    QWidget* top = window::NativeWidget(dialog);
    ASSERT_NE(top, nullptr);
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QTest::keyClick(target, Qt::Key_Return);
}

void PressCloseBox(window::Wnd& window) {
    QWidget* top = window::NativeWidget(window);
    ASSERT_NE(top, nullptr);
    QCloseEvent event;
    // A close event like the one the title bar's close box sends, so the window's close handling
    // runs.
    QApplication::sendEvent(top, &event);
}

void PickTime(window::Wnd& parent, int id, std::time_t time) {
    auto* edit = qobject_cast<QDateTimeEdit*>(Control(parent, id));
    ASSERT_NE(edit, nullptr) << "control " << id << " is no time picker";
    // The user's arrows change the time of day only; the picker keeps its date.
    edit->setTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time)).time());
}

void PickComboEntry(window::Wnd& parent, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(Control(parent, id));
    ASSERT_NE(combo, nullptr) << "control " << id << " is no combo box";
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which reports a user's choice, so it is
    // emitted here so that the handlers for a user's pick run.
    emit combo->activated(index);
}

void ClickTimeSection(window::Wnd& parent, int id, int section) {
    auto* picker = qobject_cast<QDateTimeEdit*>(Control(parent, id));
    ASSERT_NE(picker, nullptr) << "control " << id << " is no time picker";
    auto* field = picker->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QWidget* top = picker->window();
    // The window is activated first, and the test fails if it never becomes active.
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    // Between the two digits of "HH:mm:ss".
    const int between = section * 3 + 1;
    const int y = field->height() / 2;
    // Scans x at mid-height for the first pixel whose cursor position falls between the section's
    // digits, so the click lands in that section whatever the font.
    for (int x = 0; x < field->width(); ++x) {
        if (field->cursorPositionAt(QPoint(x, y)) == between) {
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x, y));
            return;
        }
    }
    ADD_FAILURE() << "section " << section << " is not on the picker";
}

void TypeKeys(window::Wnd& dialog, const char* keys) {
    QWidget* top = window::NativeWidget(dialog);
    ASSERT_NE(top, nullptr);
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    // keyClicks sends each character of keys as a separate key press.
    QTest::keyClicks(target, keys);
}

namespace {

const char* RoleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button: return "push button";
        case QAccessible::CheckBox: return "check box";
        case QAccessible::ComboBox: return "combo box";
        case QAccessible::EditableText: return "text";
        case QAccessible::SpinBox: return "spin box";
        case QAccessible::StaticText: return "label";
        case QAccessible::Grouping: return "grouping";
        case QAccessible::Tree: return "tree";
        case QAccessible::List: return "list";
        case QAccessible::Table: return "table";
        case QAccessible::ToolBar: return "tool bar";
        case QAccessible::Graphic: return "image";
        // Roles not listed here print as "other".
        default: return "other";
    }
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '|';
    return text;
}

}  // namespace

std::vector<ReadControl> ReadAloud(const window::Wnd& window) {
    std::vector<ReadControl> read;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window::NativeWidget(window));
    // A window with no accessibility interface reads as an empty list.
    if (!top) return read;
    // Only the window's direct children are read; grandchildren are not.
    for (int i = 0; i < top->childCount(); ++i) {
        QAccessibleInterface* child = top->child(i);
        if (!child) continue;
        ReadControl control;
        control.object = child->object();
        control.role = child->role();
        control.name = child->text(QAccessible::Name).toStdString();
        control.value = child->text(QAccessible::Value).toStdString();
        control.hidden = child->state().invisible;
        control.disabled = child->state().disabled;
        control.readOnly = child->state().readOnly;
        const auto labels = child->relations(QAccessible::Label);
        if (!labels.isEmpty())
            control.label = labels.first().first->text(QAccessible::Name).toStdString();
        read.push_back(std::move(control));
    }
    return read;
}

std::string DescribeAloud(const window::Wnd& window) {
    std::string text;
    for (const ReadControl& c : ReadAloud(window)) {
        text += std::string(RoleName(c.role)) + " \"" + OneLine(c.Announced()) + "\"";
        // The value is added only when it differs from the announced text.
        if (!c.value.empty() && c.value != c.Announced()) text += " = \"" + OneLine(c.value) + "\"";
        if (c.hidden) text += " (hidden)";
        if (c.disabled) text += " (disabled)";
        if (c.readOnly) text += " (read-only)";
        text += "\n";
    }
    return text;
}

namespace {

QPoint RowPoint(QTreeWidget* tree, int row) {
    if (row < 0) {
        // A negative row means the empty space 5 pixels below the last row, or y 5 in an empty
        // tree. For example, a last row whose bottom is 40 gives (10, 45).
        const int below =
            tree->topLevelItemCount() == 0
                ? 5
                : tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1)).bottom() +
                      5;
        return QPoint(10, below);
    }
    // A person scrolls to a row before clicking it.
    tree->scrollToItem(tree->topLevelItem(row));
    return tree->visualItemRect(tree->topLevelItem(row)).center();
}

}  // namespace

void SelectRows(window::ListCtrl& list, std::initializer_list<int> rows) {
    auto* tree = qobject_cast<QTreeWidget*>(window::NativeWidget(list));
    ASSERT_NE(tree, nullptr);
    if (rows.size() == 0) {
        // With no rows, the click lands below the rows.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(tree, -1));
        return;
    }
    bool first = true;
    for (const int row : rows) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton,
                          first ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                          RowPoint(tree, row));
        first = false;
    }
}

void DoubleClickRow(window::ListCtrl& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(window::NativeWidget(list));
    ASSERT_NE(tree, nullptr);
    const QPoint at = RowPoint(tree, row);
    // The single click comes before the double-click, as a person's first press would.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

bool RightClick(QWidget* target, const std::function<void(QMenu&)>& onMenu) {
    bool seen = false;
    auto take = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The guard makes sure a menu is read only once, even if the timer fires again before it
        // has closed.
        if (!menu || seen) return;
        seen = true;
        onMenu(*menu);
        menu->close();
    };
    // Some widgets run their menu in a loop of its own, others pop it up and return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, take);
    // Polling every millisecond reaches menus that run their own loop inside sendEvent; the direct
    // call after sendEvent catches menus that are merely popped up.
    poll.start(1);
    const QPoint at = target->rect().center();
    // The control's centre, with global coordinates from mapToGlobal for where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    take();
    // False means no popup menu appeared.
    return seen;
}

namespace {

QRect AreaInWindow(const window::Wnd& control) {
    QWidget* widget = window::NativeWidget(control);
    // The control's rectangle in the coordinates of its top-level window.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

QImage OnScreen(const window::Wnd& control) {
    QWidget* top = window::NativeWidget(control)->window();
    const QRect area = AreaInWindow(control);
    // Reads what the screen holds for the window's area, whereas Drawn lets the widgets paint
    // themselves. Both convert to RGB32 so that the two images compare pixel by pixel.
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Drawn(const window::Wnd& control) {
    QWidget* top = window::NativeWidget(control)->window();
    return top->grab(AreaInWindow(control)).toImage().convertToFormat(QImage::Format_RGB32);
}

int OpenDescriptors(const std::string& path) {
    int n = 0;
    // Each entry of /proc/self/fd is a link to what that descriptor has open, so counting the
    // links that equal path gives the number of descriptors holding that file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // Entries whose link cannot be read set ec and are not counted.
        if (std::filesystem::read_symlink(entry.path(), ec) == path && !ec) ++n;
    }
    return n;
}

std::time_t LocalTimeToday(int hour, int minute, int second) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1, mktime works out daylight saving itself, so the result is that wall-clock time
    // today in local time.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace korvo::uitest
