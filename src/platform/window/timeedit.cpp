#include "detail/timeedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace korvo::window {

namespace {

// The largest value of a section the user types in, or -1 for one that takes no digits.
int Largest(QDateTimeEdit::Section section) {
    switch (section) {
        case QDateTimeEdit::HourSection: return 23;
        case QDateTimeEdit::MinuteSection:
        case QDateTimeEdit::SecondSection: return 59;
        default: return -1;
    }
}

bool IsModifierKey(const QKeyEvent& key) {
    const int k = key.key();
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta ||
           k == Qt::Key_AltGr;
}

// Left or Right without Ctrl, Alt or Meta: +1 or -1, else 0.
int SideStep(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    if (key.key() == Qt::Key_Right) return 1;
    if (key.key() == Qt::Key_Left) return -1;
    return 0;
}

bool IsDigitKey(const QKeyEvent& key) {
    const QString text = key.text();
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The picker's text field: a click ends the typing before it and selects the section it hit.
class TimeLineEdit : public QLineEdit {
public:
    explicit TimeLineEdit(TimeEdit* picker) : QLineEdit(picker), m_picker(picker) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_picker->Commit();
        QLineEdit::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) m_picker->SelectSectionAtCursor();
    }

private:
    TimeEdit* m_picker;
};

}  // namespace

TimeEdit::TimeEdit(const QDateTime& time, QWidget* parent) : QDateTimeEdit(time, parent) {
    auto* edit = new TimeLineEdit(this);
    edit->setObjectName(QStringLiteral("qt_spinbox_lineedit"));
    setLineEdit(edit);
}

bool TimeEdit::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (const auto& key = *static_cast<QKeyEvent*>(event);
                !IsDigitKey(key) && !IsModifierKey(key))
                Commit();
            break;
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel: Commit(); break;
        default: break;
    }
    return QDateTimeEdit::event(event);
}

void TimeEdit::keyPressEvent(QKeyEvent* event) {
    if (IsDigitKey(*event) && Largest(currentSection()) >= 0) {
        TypeDigit(event->text().at(0).digitValue());
        event->accept();
        return;
    }
    // The arrows sideways go from section to section, round about, never within one.
    if (const int step = SideStep(*event); step != 0 && sectionCount() > 0) {
        const int count = sectionCount();
        setSelectedSection(sectionAt((currentSectionIndex() + step + count) % count));
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TimeEdit::mousePressEvent(QMouseEvent* event) {
    QDateTimeEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl hit = style()->hitTestComplexControl(
        QStyle::CC_SpinBox, &option, event->position().toPoint(), this);
    if (hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown) return;
    // Beside the text field, as beside the text in it, the click takes the nearest section.
    QLineEdit* field = lineEdit();
    const int x = std::clamp(event->position().toPoint().x() - field->x(), 0, field->width() - 1);
    field->setCursorPosition(field->cursorPositionAt(QPoint(x, field->height() / 2)));
    SelectSectionAtCursor();
}

// Tab leaves the picker for the next control, as it leaves any other; Qt's steps through the
// sections.
bool TimeEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void TimeEdit::TypeDigit(int digit) {
    const Section section = currentSection();
    const int largest = Largest(section);
    const bool second = m_pending >= 0 && m_section == section && dateTime() == m_shown;
    if (!second) {
        Commit();
        m_before = dateTime();
    }
    if (second && m_pending * 10 + digit <= largest) {
        const int value = m_pending * 10 + digit;
        m_pending = -1;
        Show(section, value);
        Notify();
        return;
    }
    // A first digit, or a second one that would go past the section's largest value and so
    // starts the section again.
    Show(section, digit);
    if (digit * 10 > largest) {
        m_pending = -1;
        Notify();
        return;
    }
    m_pending = digit;
    m_section = section;
    m_shown = dateTime();
}

void TimeEdit::Commit() {
    if (m_pending < 0) return;
    m_pending = -1;
    if (dateTime() == m_shown) Notify();
}

void TimeEdit::SelectSectionAtCursor() {
    if (currentSection() != NoSection) setSelectedSection(currentSection());
}

void TimeEdit::Show(Section section, int value) {
    const QTime was = time();
    int hour = was.hour();
    int minute = was.minute();
    int second = was.second();
    if (section == HourSection) hour = value;
    if (section == MinuteSection) minute = value;
    if (section == SecondSection) second = value;
    {
        const QSignalBlocker block(this);
        setTime(QTime(hour, minute, second));
    }
    setSelectedSection(section);
}

void TimeEdit::Notify() {
    if (dateTime() != m_before) emit dateTimeChanged(dateTime());
}

}  // namespace korvo::window
