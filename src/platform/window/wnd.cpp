/*
 * Backs each Wnd with a QWidget kept in its Impl, together with a dialog id, a parent and a list
 * of children. Attach makes these links, and the destructor breaks them both ways, so no parent
 * keeps a freed child and no child keeps a freed parent. Dialog-item calls find a child by its id
 * and then use the text calls. Those go through a control's WindowText interface, or else use the
 * window title, converting with FromAnsi and ToAnsi.
 */
#include "platform/window/wnd.h"

#include <algorithm>

#include "detail/qtsupport.h"
#include "detail/windowtext.h"
#include "detail/wndimpl.h"
#include "platform/window/dlgitemint.h"
#include "platform/window/modalhook.h"

namespace korvo::window {

QWidget* NativeWidget(const Wnd& wnd) { return ImplOf(wnd).widget.data(); }

// Each call appends `wnd` to the parent's list, so GetDlgItem meets children in the order they
// were attached.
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
    // Children outlive this window without a dangling parent; NotifyCommand from them then finds
    // no parent and sends nothing.
    for (Wnd* child : m_impl->children) child->m_impl->parent = nullptr;
    if (m_impl->parent) {
        auto& siblings = m_impl->parent->m_impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Template-built controls go first, then the widget; a second call finds a null pointer and
// deletes nothing.
void Wnd::DestroyWindow() {
    m_impl->owned.clear();
    delete m_impl->widget.data();
    m_impl->widget = nullptr;
}

// Also false once Qt has deleted the widget elsewhere, for instance along with its parent widget,
// because the QPointer then reads null.
bool Wnd::IsWindow() const { return !m_impl->widget.isNull(); }
int Wnd::GetDlgCtrlID() const { return m_impl->id; }
Wnd* Wnd::GetParent() const { return m_impl->parent; }

// Searches only direct children and skips those whose widget is gone; of two children with the
// same id, the one attached earlier wins.
Wnd* Wnd::GetDlgItem(int id) const {
    for (Wnd* child : m_impl->children)
        if (child->m_impl->id == id && child->IsWindow()) return child;
    return nullptr;
}

void Wnd::SetWindowText(std::string_view text) {
    QWidget* w = m_impl->widget;
    if (!w) return;
    // A change made by program code tells nobody, as in Win32. Each control's widget shows the
    // text in its own way; the other windows show it as their title.
    const QSignalBlocker block(w);
    if (auto* control = dynamic_cast<WindowText*>(w))
        control->SetWindowText(text);
    else
        w->setWindowTitle(FromAnsi(text));
}

std::string Wnd::GetWindowText() const {
    QWidget* w = m_impl->widget;
    if (!w) return {};
    if (const auto* control = dynamic_cast<const WindowText*>(w)) return control->GetWindowText();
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
    // A missing item sets *ok to false and gives 0; otherwise ok is handed to ParseDlgItemInt
    // along with the item's text.
    if (!item) {
        if (ok) *ok = false;
        return 0;
    }
    return ParseDlgItemInt(item->GetWindowText(), isSigned, ok);
}

void Wnd::SetAccessibleName(std::string_view name) {
    if (m_impl->widget) m_impl->widget->setAccessibleName(SpokenText(FromAnsi(name)));
}

void Wnd::EnableWindow(bool enable) {
    if (m_impl->widget) m_impl->widget->setEnabled(enable);
}

bool Wnd::IsWindowEnabled() const { return m_impl->widget && m_impl->widget->isEnabled(); }

void Wnd::ShowWindow(bool show) {
    if (m_impl->widget) m_impl->widget->setVisible(show);
}

// isHidden reflects only the window's own show state, so a shown child of a hidden parent still
// counts as visible.
bool Wnd::IsWindowVisible() const { return m_impl->widget && !m_impl->widget->isHidden(); }

void Wnd::SetFocus() {
    if (m_impl->widget) m_impl->widget->setFocus(Qt::OtherFocusReason);
}

// Asks the top-level window for its focus widget, so the answer holds even while that window is
// inactive; a focused descendant, or a widget whose focus proxy is this one, also counts.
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
    // For child windows the geometry is relative to the parent widget; cx and cy are the width and
    // height.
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

// Subclasses override these to receive what their children send through NotifyCommand and
// NotifyParent.
bool Wnd::OnCommand(int, int) { return false; }
bool Wnd::OnNotify(int, int, int) { return false; }

}  // namespace korvo::window
