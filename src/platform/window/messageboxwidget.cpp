#include "detail/messageboxwidget.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "detail/qtsupport.h"
#include "platform/window/winconst.h"

namespace korvo::window {

namespace {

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
    // Read in one line as every other name; the box tells its text as its description.
    const QString spoken = SpokenText(shown);
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == shown) label->setAccessibleName(spoken);
    box.setAccessibleDescription(spoken);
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

}  // namespace korvo::window
