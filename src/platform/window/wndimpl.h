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

// Widget properties that carry a template style to the window's text rules.
inline constexpr const char* kMultiLineProperty = "korvoMultiLine";  // button: CR LF breaks
inline constexpr const char* kNoPrefixProperty = "korvoNoPrefix";    // static: '&' shown
inline constexpr const char* kGroupProperty = "korvoGroup";          // starts an arrow-key group
// The text last set, for windows whose widget shows it transformed.
inline constexpr const char* kTextProperty = "korvoText";

// Joins a window to its widget and its parent.
void Attach(Wnd& wnd, QWidget* widget, Wnd* parent, int id);
// Sends a user's action to the parent of `wnd`.
void NotifyCommand(Wnd& wnd, int code);
void NotifyParent(Wnd& wnd, int code, int item);

}  // namespace korvo::window
