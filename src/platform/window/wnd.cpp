#include "platform/window/wnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "detail/editwidgets.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"
#include "platform/window/dlgitemint.h"
#include "platform/window/messagebox.h"
#include "platform/window/modalhook.h"

namespace korvo::window {

void Attach(Wnd& wnd, QWidget* widget, Wnd* parent, int id) {
    auto& impl = ImplOf(wnd);
    impl.widget = widget;
    impl.id = id;
    impl.parent = parent;
    if (parent) ImplOf(*parent).children.push_back(&wnd);
}

void NotifyCommand(Wnd& wnd, int code) {
    if (Wnd* parent = wnd.GetParent()) parent->OnCommand(wnd.GetDlgCtrlID(), code);
}

void NotifyParent(Wnd& wnd, int code, int item) {
    if (Wnd* parent = wnd.GetParent()) parent->OnNotify(wnd.GetDlgCtrlID(), code, item);
}

Wnd::Wnd() : m_impl(std::make_unique<Impl>()) {}

Wnd::~Wnd() {
    DestroyWindow();
    for (Wnd* child : m_impl->children) child->m_impl->parent = nullptr;
    if (m_impl->parent) {
        auto& siblings = m_impl->parent->m_impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void Wnd::DestroyWindow() {
    m_impl->owned.clear();
    delete m_impl->widget.data();
    m_impl->widget = nullptr;
}

bool Wnd::IsWindow() const { return !m_impl->widget.isNull(); }
int Wnd::GetDlgCtrlID() const { return m_impl->id; }
Wnd* Wnd::GetParent() const { return m_impl->parent; }

Wnd* Wnd::GetDlgItem(int id) const {
    for (Wnd* child : m_impl->children) {
        if (child->m_impl->id == id && child->IsWindow()) return child;
    }
    return nullptr;
}

void Wnd::SetWindowText(std::string_view text) {
    QWidget* w = m_impl->widget;
    if (!w) return;
    const QSignalBlocker block(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Program code may set what the user could not type.
        SetLineText(edit, FromAnsi(text));
    } else if (auto* multi = dynamic_cast<MultiLineEdit*>(w)) {
        multi->SetAnsiText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        const bool noPrefix = label->property(kNoPrefixProperty).toBool();
        const QString shown = noPrefix ? DisplayText(text) : DisplayText(StripPrefix(text));
        // A buddy would turn a '&' that the label shows into a mnemonic; the control keeps the
        // text as its name instead.
        if (QWidget* buddy = label->buddy(); buddy && shown.contains('&')) {
            buddy->setAccessibleName(shown);
            label->setBuddy(nullptr);
        }
        label->setText(shown);
        label->setProperty(kTextProperty,
                           QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const bool multiLine = button->property(kMultiLineProperty).toBool();
        button->setText(multiLine ? DisplayText(text) : FromAnsi(text));
        button->setProperty(kTextProperty,
                            QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(FromAnsi(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            combo->setEditText(FromAnsi(text));
        } else {
            // A list without edit field shows an entry or nothing.
            combo->setCurrentIndex(combo->findText(FromAnsi(text), Qt::MatchExactly));
        }
    } else {
        w->setWindowTitle(FromAnsi(text));
    }
}

std::string Wnd::GetWindowText() const {
    QWidget* w = m_impl->widget;
    if (!w) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return ToAnsi(edit->text());
    if (auto* multi = dynamic_cast<MultiLineEdit*>(w)) return multi->AnsiText();
    // Statics and buttons show their text transformed; they read back what was set.
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
        const QByteArray set = w->property(kTextProperty).toByteArray();
        return std::string(set.constData(), static_cast<std::size_t>(set.size()));
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) return ToAnsi(group->title());
    if (auto* combo = qobject_cast<QComboBox*>(w)) return ToAnsi(combo->currentText());
    return ToAnsi(w->windowTitle());
}

void Wnd::SetDlgItemText(int id, std::string_view text) {
    if (Wnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string Wnd::GetDlgItemText(int id) const {
    const Wnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void Wnd::SetDlgItemInt(int id, std::uint32_t value, bool isSigned) {
    SetDlgItemText(id, FormatDlgItemInt(value, isSigned));
}

std::uint32_t Wnd::GetDlgItemInt(int id, bool* ok, bool isSigned) const {
    const Wnd* item = GetDlgItem(id);
    if (!item) {
        if (ok) *ok = false;
        return 0;
    }
    return ParseDlgItemInt(item->GetWindowText(), isSigned, ok);
}

void Wnd::EnableWindow(bool enable) {
    if (m_impl->widget) m_impl->widget->setEnabled(enable);
}

bool Wnd::IsWindowEnabled() const { return m_impl->widget && m_impl->widget->isEnabled(); }

void Wnd::ShowWindow(bool show) {
    if (m_impl->widget) m_impl->widget->setVisible(show);
}

bool Wnd::IsWindowVisible() const { return m_impl->widget && !m_impl->widget->isHidden(); }

void Wnd::SetFocus() {
    if (m_impl->widget) m_impl->widget->setFocus(Qt::OtherFocusReason);
}

bool Wnd::HasFocus() const {
    QWidget* w = m_impl->widget;
    if (!w) return false;
    QWidget* focus = w->window()->focusWidget();
    return focus && (focus == w || focus->focusProxy() == w || w->isAncestorOf(focus));
}

void Wnd::UpdateWindow() {
    QWidget* w = m_impl->widget;
    if (!w) return;
    // Paints at once and puts it on the screen, also when the thread blocks right after.
    w->repaint();
    if (ModalHook* hook = InstalledModalHook()) hook->OnUpdateWindow(*this);
}

void Wnd::MoveWindow(const Rect& rect) {
    if (m_impl->widget) m_impl->widget->setGeometry(rect.x, rect.y, rect.cx, rect.cy);
}

Rect Wnd::GetWindowRect() const {
    if (!m_impl->widget) return {};
    const QRect r = m_impl->widget->geometry();
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

Size Wnd::GetClientSize() const {
    if (!m_impl->widget) return {};
    return Size{m_impl->widget->width(), m_impl->widget->height()};
}

int Wnd::MessageBox(std::string_view text, const char* caption, unsigned type) const {
    return window::MessageBox(this, text, caption, type);
}

bool Wnd::OnCommand(int, int) { return false; }
bool Wnd::OnNotify(int, int, int) { return false; }

}  // namespace korvo::window
