#include "uidriver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "base/cp1252.h"
#include "platform/window/testing.h"
#include "platform/window/waitcursor.h"

namespace korvo::uitest {

namespace {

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
    EXPECT_TRUE(m_scripts.empty()) << m_scripts.size() << " expected dialog(s) did not open";
}

void UiDriver::Expect(int templateId, Script script) {
    m_scripts.emplace_back(templateId, std::move(script));
}

int UiDriver::OnMessageBox(const window::MessageBoxCall& call) {
    // A path stands on a line of its own, as the file system names it.
    std::string text = Utf8(call.text);
    if (!call.path.empty())
        text += "\r\n" + QFile::decodeName(QByteArray::fromStdString(call.path)).toStdString();
    Box box{std::move(text), Utf8(call.caption), call.type, call.owner,
            window::IsWaitCursorShown()};
    if (onBox) onBox(box);
    boxes.push_back(std::move(box));
    return window::IDOK;
}

void UiDriver::OnModal(window::Dialog& dialog) {
    const int id = dialog.Template().id;
    dialogs.push_back(id);
    if (m_scripts.empty() || m_scripts.front().first != id) {
        ADD_FAILURE() << "unexpected dialog " << id;
        dialog.EndDialog(window::IDCANCEL);
        return;
    }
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
    ASSERT_TRUE(button->isEnabled() && button->isVisible())
        << "control " << id << " cannot be clicked";
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(window::Wnd& parent, int id, std::string_view utf8) {
    QWidget* widget = Control(parent, id);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    // QTest knows keys for ASCII only; other characters arrive as the text of an unnamed key.
    for (const QChar c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void PressEscape(window::Wnd& dialog) {
    QWidget* top = window::NativeWidget(dialog);
    ASSERT_NE(top, nullptr);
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
    emit combo->activated(index);
}

namespace {

QPoint RowPoint(QTreeWidget* tree, int row) {
    if (row < 0) {
        const int below =
            tree->topLevelItemCount() == 0
                ? 5
                : tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1)).bottom() +
                      5;
        return QPoint(10, below);
    }
    return tree->visualItemRect(tree->topLevelItem(row)).center();
}

}  // namespace

void SelectRows(window::ListCtrl& list, std::initializer_list<int> rows) {
    auto* tree = qobject_cast<QTreeWidget*>(window::NativeWidget(list));
    ASSERT_NE(tree, nullptr);
    if (rows.size() == 0) {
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
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

namespace {

QRect AreaInWindow(const window::Wnd& control) {
    QWidget* widget = window::NativeWidget(control);
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

QImage OnScreen(const window::Wnd& control) {
    QWidget* top = window::NativeWidget(control)->window();
    const QRect area = AreaInWindow(control);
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
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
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
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace korvo::uitest
