/*
 * Carries out list-style calls on the control's Qt combo box, returning CB_ERR when the widget is
 * not a QComboBox or an index is out of range. Each changing call blocks the box's signals, so
 * changes made by the program raise no selection notification.
 */
#include "platform/window/combobox.h"

#include <QComboBox>

#include "detail/qtsupport.h"
#include "detail/wndimpl.h"

namespace korvo::window {

namespace {
QComboBox* Box(const Wnd& wnd) { return qobject_cast<QComboBox*>(NativeWidget(wnd)); }
}  // namespace

int ComboBox::AddString(std::string_view text) { return InsertString(-1, text); }

int ComboBox::InsertString(int index, std::string_view text) {
    QComboBox* box = Box(*this);
    // Index -1 and index equal to count both append; any larger index fails.
    if (!box || index > box->count()) return CB_ERR;
    const QSignalBlocker block(box);
    const QString edit = box->currentText();
    const int at = index < 0 ? box->count() : index;
    box->insertItem(at, FromAnsi(text));
    // A new entry neither changes the selection nor the edit field.
    if (box->count() == 1) box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(edit);
    return at;
}

int ComboBox::DeleteString(int index) {
    QComboBox* box = Box(*this);
    if (!box || index < 0 || index >= box->count()) return CB_ERR;
    const QSignalBlocker block(box);
    box->removeItem(index);
    // Returns the number of entries left; for example, deleting one of 3 returns 2.
    return box->count();
}

void ComboBox::ResetContent() {
    if (QComboBox* box = Box(*this)) {
        const QSignalBlocker block(box);
        box->clear();
    }
}

int ComboBox::GetCount() const {
    const QComboBox* box = Box(*this);
    return box ? box->count() : 0;
}

int ComboBox::SetCurSel(int index) {
    QComboBox* box = Box(*this);
    if (!box) return CB_ERR;
    const QSignalBlocker block(box);
    if (index < 0 || index >= box->count()) {
        box->setCurrentIndex(-1);
        return CB_ERR;  // also for -1, as Windows answers
    }
    box->setCurrentIndex(index);
    return index;
}

int ComboBox::GetCurSel() const {
    const QComboBox* box = Box(*this);
    return box ? box->currentIndex() : CB_ERR;
}

std::string ComboBox::GetLBText(int index) const {
    const QComboBox* box = Box(*this);
    // An out-of-range index gives an empty string rather than an error code.
    if (!box || index < 0 || index >= box->count()) return {};
    return ToAnsi(box->itemText(index));
}

}  // namespace korvo::window
