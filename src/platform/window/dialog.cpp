/*
 * Runs a modal dialog built from a template on a QDialog subclass. DoModal builds the widget and
 * its controls, makes itself the running dialog while remembering the outer one, calls
 * OnInitDialog and then runs the modal loop. That loop is QDialog::exec or an installed ModalHook,
 * and it lasts until EndDialog stores a result. The inner Widget turns Escape, Enter, the close
 * box and Qt's accept and reject into OnCommand or OnClose, so every way out passes OnOK or
 * OnCancel. Arrow keys on buttons move the focus within the groups that kGroupProperty marks.
 */
#include "platform/window/dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "detail/controlbuilder.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"
#include "platform/window/application.h"
#include "platform/window/dialogunits.h"
#include "platform/window/framewnd.h"
#include "platform/window/modalhook.h"

namespace korvo::window {

namespace {

// The innermost dialog whose DoModal is running. DoModal keeps the previous one in m_outer and
// restores it on return, so nested dialogs unwind in order.
Dialog* g_running = nullptr;

// Arrow keys may move the focus to w only if it exists, takes focus in some way, is not hidden and
// is enabled.
bool TakesFocus(QWidget* w) {
    return w && w->focusPolicy() != Qt::NoFocus && !w->isHidden() && w->isEnabled();
}

}  // namespace

// Routes the keys and the close box as a Windows dialog does: Enter presses the focused push
// button or else the default one, Escape is IDCANCEL, the close box is OnClose.
class Dialog::Widget : public QDialog {
public:
    Widget(QWidget* parent, Dialog& owner) : QDialog(parent), m_owner(owner) {}

    // Qt's own ways out of a QDialog come back as button commands, so OnOK and OnCancel decide
    // whether the dialog ends.
    void reject() override { m_owner.OnCommand(IDCANCEL, BN_CLICKED); }
    void accept() override { m_owner.OnCommand(IDOK, BN_CLICKED); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // A key held with any modifier other than Shift or the keypad flag goes to QDialog
        // untouched.
        if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
            QDialog::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_owner.OnCommand(IDCANCEL, BN_CLICKED);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            PressDefault();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // Buttons would take the arrow keys for Qt's own focus chain; the dialog moves within the
    // group instead.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & ~Qt::KeypadModifier) && MoveInGroup(key->key())) return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override {
        event->ignore();  // the dialog goes only through EndDialog
        m_owner.OnClose();
    }

private:
    // The arrow keys that a control leaves unused move the focus within its group: from a
    // control that starts a group up to the one before the next group begins, round about.
    bool MoveInGroup(int key) {
        // For example, take controls A(group) B C D(group) with C focused. The first index walks
        // back to A, the end index forward to D, so size is 3 and index is 2. Right gives
        // (2+3+1)%3 = 0, which is A.
        int step = 0;
        if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
        if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
        QWidget* focused = focusWidget();
        if (step == 0 || !focused) return false;
        std::vector<QWidget*> controls;
        for (Wnd* child : ImplOf(m_owner).children)
            if (QWidget* w = NativeWidget(*child)) controls.push_back(w);
        const auto at = std::find(controls.begin(), controls.end(), focused);
        if (at == controls.end()) return false;
        const auto starts = [](QWidget* w) { return w->property(kGroupProperty).toBool(); };
        std::size_t first = static_cast<std::size_t>(at - controls.begin());
        while (first > 0 && !starts(controls[first])) --first;
        std::size_t end = static_cast<std::size_t>(at - controls.begin()) + 1;
        while (end < controls.size() && !starts(controls[end])) ++end;
        const std::size_t size = end - first;
        std::size_t index = static_cast<std::size_t>(at - controls.begin()) - first;
        // Each other control of the group is tried at most once. If none can take the focus, the
        // key is still reported as handled, so the button never sees it.
        for (std::size_t tried = 1; tried < size; ++tried) {
            // With step -1 the cast wraps to the largest size_t, so the sum comes out as index +
            // size - 1 without going below zero.
            index = (index + size + static_cast<std::size_t>(step)) % size;
            QWidget* next = controls[first + index];
            if (TakesFocus(next)) {
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return true;
    }

    // The focused push button comes first; otherwise the last default button among the dialog's
    // descendants. A disabled target swallows Enter, and with no target at all Enter acts as IDOK.
    void PressDefault() {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused;
        if (!target) {
            for (QPushButton* button : findChildren<QPushButton*>())
                if (button->isDefault()) target = button;
        }
        if (target && target->isEnabled())
            target->click();
        else if (!target)
            m_owner.OnCommand(IDOK, BN_CLICKED);
    }

    Dialog& m_owner;
};

Dialog::Dialog(const DialogTemplate& dialogTemplate, Wnd* parent)
    : m_template(dialogTemplate), m_owner(parent) {}

Dialog::~Dialog() { DestroyWindow(); }

Dialog* Dialog::Running() { return g_running; }

void Dialog::CreateFromTemplate() {
    // The owner is the given parent, else the dialog already running, else the main window. The Qt
    // parent is the top-level window of that owner's widget.
    Wnd* owner = m_owner     ? m_owner
                 : g_running ? static_cast<Wnd*>(g_running)
                             : Application::MainWnd();
    m_runningOwner = owner;
    QWidget* ownerWidget = owner ? NativeWidget(*owner) : nullptr;
    auto* widget = new Widget(ownerWidget ? ownerWidget->window() : nullptr, *this);
    // Title, system menu and close box only, so the dialog offers no minimize or maximize.
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    widget->setWindowTitle(FromAnsi(m_template.caption));
    widget->setFont(DialogFont(m_template.fontName, m_template.pointSize));
    widget->setWindowModality(Qt::ApplicationModal);
    // Template sizes are in dialog units; the template font's base units turn them into the pixel
    // size at which the dialog is fixed.
    const BaseUnits base = DialogBaseUnits(m_template.fontName, m_template.pointSize);
    const Rect client = MapDialogRect(Rect{0, 0, m_template.cx, m_template.cy}, base);
    widget->setFixedSize(client.cx, client.cy);
    Attach(*this, widget, nullptr, m_template.id);
    for (const ControlTemplate& control : m_template.controls) {
        ImplOf(*this).owned.push_back(BuildControl(control, widget, *this, base));
        // Only buttons get the dialog as event filter, because eventFilter acts on buttons alone.
        if (QWidget* built = NativeWidget(*ImplOf(*this).owned.back());
            qobject_cast<QAbstractButton*>(built))
            built->installEventFilter(widget);
    }
    // Naming needs the complete list of built controls, in template order.
    NameByLabels(m_template.controls, ImplOf(*this).owned);
}

int Dialog::DoModal() {
    // A dialog whose window still exists is already running; a second call returns -1 and builds
    // nothing.
    if (IsWindow()) return -1;
    m_ended = false;
    m_result = -1;
    CreateFromTemplate();
    // g_running changes only after CreateFromTemplate, so the owner chosen there is the outer
    // dialog, not this one.
    m_outer = g_running;
    g_running = this;
    QWidget* widget = NativeWidget(*this);
    // OnInitDialog may already end the dialog. Then no focus is set, no loop runs, and DoModal
    // returns the stored result at once.
    if (OnInitDialog() && !m_ended) {
        for (Wnd* child : ImplOf(*this).children) {
            QWidget* w = NativeWidget(*child);
            // Only a child with exactly Qt::StrongFocus gets the first focus, which is stricter
            // than TakesFocus.
            if (w && w->focusPolicy() == Qt::StrongFocus && !w->isHidden() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    if (!m_ended) {
        // With a hook the widget is only shown and the hook drives the modal run; otherwise exec
        // blocks until done is called.
        if (ModalHook* hook = InstalledModalHook()) {
            widget->show();
            hook->OnModal(*this);
        } else {
            static_cast<QDialog*>(widget)->exec();
        }
    }
    // A dialog that closes without EndDialog reports -1.
    const int result = m_ended ? m_result : -1;
    g_running = m_outer;
    m_outer = nullptr;
    m_runningOwner = nullptr;
    // Cleanup happens on every path, so the same object can run DoModal again.
    DestroyWindow();
    return result;
}

void Dialog::EndDialog(int result) {
    m_ended = true;
    m_result = result;
    // The flag and result are stored before done, so a hook-driven run, which never entered exec,
    // still sees the end through m_ended.
    if (auto* widget = static_cast<QDialog*>(NativeWidget(*this))) widget->QDialog::done(result);
}

bool Dialog::OnCommand(int id, int code) {
    // Only clicks count; any other notification code is reported as unhandled.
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
