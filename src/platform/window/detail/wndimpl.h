#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/window/wnd.h"

namespace korvo::window {

struct Wnd::Impl {
    QPointer<QWidget> widget;
    int id = 0;
    Wnd* parent = nullptr;
    std::vector<Wnd*> children;
    std::vector<std::unique_ptr<Wnd>> owned;  // controls built from a template
};

namespace detail {
// The layer's one way into a window's own state.
struct Access {
    static Wnd::Impl& Of(const Wnd& wnd) { return *wnd.m_impl; }
};
}  // namespace detail

inline auto& ImplOf(const Wnd& wnd) { return detail::Access::Of(wnd); }

// The widget behind a window, or nullptr when it has none (yet).
QWidget* NativeWidget(const Wnd& wnd);
// Joins a window to its widget and its parent.
void Attach(Wnd& wnd, QWidget* widget, Wnd* parent, int id);
// Sends a user's action to the parent of `wnd`.
void NotifyCommand(Wnd& wnd, int code);
void NotifyParent(Wnd& wnd, int code, int item);

}  // namespace korvo::window
