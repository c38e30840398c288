#include "platform/window/dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/window/application.h"
#include "platform/window/controlbuilder.h"
#include "platform/window/framewnd.h"
#include "platform/window/modalhook.h"
#include "platform/window/qtsupport.h"
#include "platform/window/wndimpl.h"

namespace korvo::window {

namespace {

// Routes the keys and the close box as a Windows dialog does: Enter presses the focused push
// button or else the default one, Escape is IDCANCEL, the close box is OnClose.
class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, Dialog& owner) : QDialog(parent), owner_(owner) {}

    void reject() override { owner_.OnCommand(IDCANCEL, BN_CLICKED); }
    void accept() override { owner_.OnCommand(IDOK, BN_CLICKED); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
            QDialog::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            owner_.OnCommand(IDCANCEL, BN_CLICKED);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            PressDefault();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        event->ignore();  // the dialog goes only through EndDialog
        owner_.HandleClose();
    }

private:
    void PressDefault() {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused;
        if (!target) {
            for (QPushButton* button : findChildren<QPushButton*>()) {
                if (button->isDefault()) target = button;
            }
        }
        if (target && target->isEnabled()) {
            target->click();
        } else if (!target) {
            owner_.OnCommand(IDOK, BN_CLICKED);
        }
    }

    Dialog& owner_;
};

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, Wnd* parent)
    : template_(dialogTemplate), owner_(parent) {}

Dialog::~Dialog() { DestroyWindow(); }

void Dialog::CreateFromTemplate() {
    Wnd* owner = owner_ ? owner_ : Application::MainWnd();
    QWidget* ownerWidget = owner ? NativeWidget(*owner) : nullptr;
    auto* widget = new DialogWidget(ownerWidget ? ownerWidget->window() : nullptr, *this);
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    widget->setWindowTitle(FromAnsi(template_.caption));
    widget->setFont(DialogFont(template_.fontName, template_.pointSize));
    widget->setWindowModality(Qt::ApplicationModal);
    base_ = DialogBaseUnits(template_.fontName, template_.pointSize);
    const Rect client = MapDialogRect(Rect{0, 0, template_.cx, template_.cy}, base_);
    widget->setFixedSize(client.cx, client.cy);
    Attach(*this, widget, nullptr, template_.id);
    for (const ControlTemplate& control : template_.controls) {
        impl().owned.push_back(BuildControl(control, widget, *this, base_));
    }
}

int Dialog::DoModal() {
    if (IsWindow()) return -1;
    ended_ = false;
    result_ = -1;
    CreateFromTemplate();
    QWidget* widget = NativeWidget(*this);
    if (OnInitDialog() && !ended_) {
        for (Wnd* child : impl().children) {
            QWidget* w = NativeWidget(*child);
            if (w && w->focusPolicy() == Qt::StrongFocus && !w->isHidden() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    if (!ended_) {
        if (ModalHook* hook = InstalledModalHook()) {
            widget->show();
            hook->OnModal(*this);
        } else {
            static_cast<QDialog*>(widget)->exec();
        }
    }
    const int result = ended_ ? result_ : -1;
    DestroyWindow();
    return result;
}

void Dialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    if (auto* widget = static_cast<QDialog*>(NativeWidget(*this))) widget->QDialog::done(result);
}

bool Dialog::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::OnInitDialog() { return true; }
void Dialog::OnOK() { EndDialog(IDOK); }
void Dialog::OnCancel() { EndDialog(IDCANCEL); }
void Dialog::OnClose() { OnCancel(); }

}  // namespace korvo::window
