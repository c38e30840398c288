/*
 * Sets and reads the checked state of the control's Qt button, blocking its signals while setting
 * so the change emits none; a widget that is not a button reads as unchecked.
 */
#include "platform/window/button.h"

#include <QAbstractButton>

#include "detail/wndimpl.h"

namespace korvo::window {

void Button::SetCheck(int state) {
    if (auto* button = qobject_cast<QAbstractButton*>(NativeWidget(*this))) {
        const QSignalBlocker block(button);
        // Any state other than BST_CHECKED unchecks the button.
        button->setChecked(state == BST_CHECKED);
    }
}

int Button::GetCheck() const {
    auto* button = qobject_cast<QAbstractButton*>(NativeWidget(*this));
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

}  // namespace korvo::window
