/*
 * Sets and reads an edit's text limit: a one-line field keeps it in its AnsiValidator, a
 * multi-line field in the widget.
 */
#include "platform/window/edit.h"

#include "detail/editwidgets.h"
#include "detail/wndimpl.h"

namespace korvo::window {

void Edit::SetLimitText(int limit) {
    // Zero or a negative limit means the largest, 32767.
    if (limit <= 0) limit = 32767;
    if (auto* line = qobject_cast<QLineEdit*>(NativeWidget(*this))) {
        if (AnsiValidator* validator = ValidatorOf(line)) validator->SetLimit(limit);
    } else if (auto* multi = dynamic_cast<MultiLineEdit*>(NativeWidget(*this))) {
        multi->SetLimit(limit);
    }
}

int Edit::GetLimitText() const {
    if (auto* line = qobject_cast<QLineEdit*>(NativeWidget(*this))) {
        const AnsiValidator* validator = ValidatorOf(line);
        // Without a validator, the field's own maxLength is reported.
        return validator ? validator->Limit() : line->maxLength();
    }
    if (auto* multi = dynamic_cast<MultiLineEdit*>(NativeWidget(*this))) return multi->Limit();
    return 0;
}

}  // namespace korvo::window
