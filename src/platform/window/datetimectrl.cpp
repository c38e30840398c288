/*
 * Moves a time between std::time_t seconds and the control's date-time widget. Without such a
 * widget, setting does nothing and reading gives 0.
 */
#include "platform/window/datetimectrl.h"

#include <QDateTimeEdit>

#include "detail/wndimpl.h"

namespace korvo::window {

void DateTimeCtrl::SetTime(std::time_t time) {
    if (auto* edit = qobject_cast<QDateTimeEdit*>(NativeWidget(*this))) {
        // The blocker keeps the program's own change from firing the widget's change signals.
        const QSignalBlocker block(edit);
        edit->setDateTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time)));
    }
}

std::time_t DateTimeCtrl::GetTime() const {
    auto* edit = qobject_cast<QDateTimeEdit*>(NativeWidget(*this));
    return edit ? static_cast<std::time_t>(edit->dateTime().toSecsSinceEpoch()) : 0;
}

}  // namespace korvo::window
