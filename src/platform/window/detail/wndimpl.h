#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/view.h"
#include "platform/window/wnd.h"

namespace korvo::window {

struct Wnd::Impl {
    QPointer<QWidget> widget;
    int id = 0;
    Wnd* parent = nullptr;
    std::vector<Wnd*> children;
    std::vector<std::unique_ptr<Wnd>> owned;  // controls built from a template
};

// Widget properties that carry a template style to the window's text rules.
inline constexpr const char* kMultiLineProperty = "korvoMultiLine";  // button: CR LF breaks
inline constexpr const char* kNoPrefixProperty = "korvoNoPrefix";    // static: '&' shown
inline constexpr const char* kGroupProperty = "korvoGroup";          // starts an arrow-key group
// The command of a menu entry or toolbar button.
inline constexpr const char* kCommandProperty = "korvoCommand";
// The text last set, for windows whose widget shows it transformed.
inline constexpr const char* kTextProperty = "korvoText";

namespace detail {
// The layer's one way into a window's own state and the handlers that its widget calls.
struct Access {
    static Wnd::Impl& Of(const Wnd& wnd) { return *wnd.m_impl; }
    static void Close(Dialog& dialog) { dialog.OnClose(); }
    static void Size(View& view, int cx, int cy) { view.OnSize(cx, cy); }
};
}  // namespace detail

inline auto& ImplOf(const Wnd& wnd) { return detail::Access::Of(wnd); }

// Joins a window to its widget and its parent.
void Attach(Wnd& wnd, QWidget* widget, Wnd* parent, int id);
// Sends a user's action to the parent of `wnd`.
void NotifyCommand(Wnd& wnd, int code);
void NotifyParent(Wnd& wnd, int code, int item);

}  // namespace korvo::window
