#include "platform/window/messagebox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "detail/messageboxwidget.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"
#include "platform/window/application.h"
#include "platform/window/dialog.h"
#include "platform/window/framewnd.h"
#include "platform/window/modalhook.h"
#include "platform/window/wnd.h"

namespace korvo::window {

namespace {

std::string& Title() {
    static std::string title;
    return title;
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// One button of a box: what pressing it returns, its label and its place.
struct BoxButton {
    int result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The buttons in Windows' order and German wording.
std::vector<BoxButton> ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK", QMessageBox::AcceptRole},
                    {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Ja", QMessageBox::YesRole},
                    {IDNO, "&Nein", QMessageBox::NoRole},
                    {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
        case MB_YESNO:
            return {{IDYES, "&Ja", QMessageBox::YesRole}, {IDNO, "&Nein", QMessageBox::NoRole}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Wiederholen", QMessageBox::AcceptRole},
                    {IDCANCEL, "Abbrechen", QMessageBox::RejectRole}};
        default: return {{IDOK, "OK", QMessageBox::AcceptRole}};
    }
}

}  // namespace

std::vector<std::pair<QAbstractButton*, int>> SetUpMessageBox(QMessageBox& box,
                                                              const MessageBoxCall& call) {
    box.setWindowTitle(FromAnsi(call.caption));
    QString shown = DisplayText(call.text);
    if (!call.path.empty())
        shown += QChar('\n') + QFile::decodeName(QByteArray::fromStdString(call.path));
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOf(call.type));
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const BoxButton& wanted : ButtonsOf(call.type)) {
        QPushButton* button = box.addButton(QString::fromUtf8(wanted.text), wanted.role);
        results.emplace_back(button, wanted.result);
        if (results.size() == 1) box.setDefaultButton(button);
    }
    // Escape and the close box give IDCANCEL where the box has a cancel button, else its only one.
    box.setEscapeButton(results.back().first);
    return results;
}

void SetAppTitle(std::string_view title) { Title() = std::string(title); }
const std::string& AppTitle() { return Title(); }

int MessageBox(const Wnd* owner, std::string_view text, const char* caption, unsigned type) {
    return MessageBoxWithPath(owner, text, {}, caption, type);
}

int MessageBoxWithPath(const Wnd* owner, std::string_view text, std::string_view path,
                       const char* caption, unsigned type) {
    // Without an owner the box belongs to the modal dialog that runs, as the active window.
    if (!owner) owner = Dialog::Running();
    if (!owner) owner = Application::MainWnd();
    MessageBoxCall call{std::string(text), std::string(path),
                        caption ? std::string(caption) : AppTitle(), type, owner};
    if (ModalHook* hook = InstalledModalHook()) return hook->OnMessageBox(call);

    // It stands on top of the running dialog, also when a window below it is its owner.
    const Wnd* above = Dialog::Running() ? static_cast<const Wnd*>(Dialog::Running()) : owner;
    QWidget* parent = above ? NativeWidget(*above) : nullptr;
    QMessageBox box(parent ? parent->window() : nullptr);
    const auto results = SetUpMessageBox(box, call);
    box.exec();
    for (const auto& [button, result] : results) {
        if (box.clickedButton() == button) return result;
    }
    return results.back().second;
}

int AfxMessageBox(std::string_view text, unsigned type) {
    if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK) type |= MB_ICONEXCLAMATION;
    return MessageBox(nullptr, text, nullptr, type);
}

}  // namespace korvo::window
