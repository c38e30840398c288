#pragma once

// Qt side of the time picker; included by the layer's sources only.
#include <QDateTimeEdit>

namespace korvo::window {

// The picker takes typing as the Windows one does: a click selects the section under it (right
// of them the last), Left and Right the neighbouring one, round about, and Tab leaves it.
// Digits replace the section that is selected. A section takes its typed value when it is
// complete (two digits, or one digit that no second can follow) or when the user leaves it,
// and only then tells of the change, once, as a step of the arrows does.
class TimeEdit : public QDateTimeEdit {
public:
    TimeEdit(const QDateTime& time, QWidget* parent);

    // Ends the typing in a section: a digit still waiting for its second counts as typed.
    void Commit();
    void SelectSectionAtCursor();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void TypeDigit(int digit);
    void Show(Section section, int value);
    void Notify();

    int m_pending = -1;  // a first digit that waits for its second
    Section m_section = NoSection;
    QDateTime m_shown;   // the value that shows the pending digit; a program's change drops it
    QDateTime m_before;  // the value before the typing in the section began
};

}  // namespace korvo::window
