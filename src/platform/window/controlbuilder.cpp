#include "platform/window/controlbuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/window/application.h"
#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
#include "platform/window/listctrl.h"
#include "platform/window/listwidget.h"
#include "platform/window/qtsupport.h"
#include "platform/window/wndimpl.h"

namespace korvo::window {

namespace {

bool Has(const ControlTemplate& c, unsigned flag) { return (c.styles & flag) != 0; }

QWidget* MakeButton(const ControlTemplate& c, QWidget* parent, Wnd& wnd) {
    QAbstractButton* button = nullptr;
    const QString text = FromAnsi(c.text ? c.text : "");
    if (c.kind == ControlKind::CheckBox) {
        button = new QCheckBox(text, parent);
    } else if (c.kind == ControlKind::RadioButton) {
        button = new QRadioButton(text, parent);
    } else {
        auto* push = new QPushButton(text, parent);
        push->setAutoDefault(false);
        push->setDefault(Has(c, style::kDefault));
        button = push;
    }
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&wnd] { NotifyCommand(wnd, BN_CLICKED); });
    return button;
}

QWidget* MakeEdit(const ControlTemplate& c, QWidget* parent, Wnd& wnd) {
    if (Has(c, style::kMultiLine)) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(Has(c, style::kReadOnly));
        edit->setFrameShape(Has(c, style::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setTabChangesFocus(true);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(Has(c, style::kBorder));
    edit->setReadOnly(Has(c, style::kReadOnly));
    if (Has(c, style::kDigits)) {
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    if (Has(c, style::kRight)) edit->setAlignment(Qt::AlignRight);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&wnd] { NotifyCommand(wnd, EN_CHANGE); });
    return edit;
}

QWidget* MakeCombo(const ControlTemplate& c, QWidget* parent, Wnd& wnd) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(!Has(c, style::kDropList));
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    QObject::connect(combo, &QComboBox::activated, combo,
                     [&wnd] { NotifyCommand(wnd, CBN_SELCHANGE); });
    return combo;
}

QWidget* MakePicker(QWidget* parent, Wnd& wnd) {
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setTimeSpec(Qt::LocalTime);
    edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    edit->setCalendarPopup(false);
    // The template's width is too narrow for "HH:mm:ss" and the arrows in our font: the
    // condensed face (fonts-dejavu-extra) keeps the widening small.
    QFont font = parent->font();
    font.setStretch(QFont::Condensed);
    edit->setFont(font);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit,
                     [&wnd] { NotifyParent(wnd, DTN_DATETIMECHANGE, -1); });
    return edit;
}

QWidget* MakeStatic(const ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(DisplayText(c.text ? c.text : ""));
    label->setAlignment((Has(c, style::kRight) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    label->setWordWrap(true);
    if (Has(c, style::kBorder)) label->setFrameShape(QFrame::Box);
    return label;
}

QWidget* MakeIcon(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(AppIcon().pixmap(32, 32));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

std::unique_ptr<Wnd> BuildControl(const ControlTemplate& c, QWidget* parent, Wnd& dialog,
                                  BaseUnits base) {
    std::unique_ptr<Wnd> wnd;
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            wnd = std::make_unique<Button>();
            widget = MakeButton(c, parent, *wnd);
            break;
        case ControlKind::GroupBox:
            wnd = std::make_unique<Wnd>();
            widget = new QGroupBox(FromAnsi(c.text ? c.text : ""), parent);
            break;
        case ControlKind::Static:
            wnd = std::make_unique<Wnd>();
            widget = MakeStatic(c, parent);
            break;
        case ControlKind::Icon:
            wnd = std::make_unique<Wnd>();
            widget = MakeIcon(parent);
            break;
        case ControlKind::Edit:
            wnd = std::make_unique<Wnd>();
            widget = MakeEdit(c, parent, *wnd);
            break;
        case ControlKind::ComboBox:
            wnd = std::make_unique<ComboBox>();
            widget = MakeCombo(c, parent, *wnd);
            break;
        case ControlKind::ListView: {
            auto list = std::make_unique<ListCtrl>();
            widget = MakeListWidget(*list, parent, &dialog, c.id, Has(c, style::kSingleSel));
            wnd = std::move(list);
            break;
        }
        case ControlKind::TimePicker:
            wnd = std::make_unique<DateTimeCtrl>();
            widget = MakePicker(parent, *wnd);
            break;
    }
    if (c.kind != ControlKind::ListView) Attach(*wnd, widget, &dialog, c.id);

    Rect r = MapDialogRect(Rect{c.x, c.y, c.cx, c.cy}, base);
    if (c.kind == ControlKind::ComboBox) {
        // The template's height includes the drop-down list; the box itself is one line high.
        r.cy = std::min(r.cy, widget->sizeHint().height());
    } else if (c.kind == ControlKind::TimePicker) {
        r.cx = std::max(r.cx, widget->sizeHint().width());
    } else if (c.kind == ControlKind::Icon) {
        r.cx = 32;  // a static icon takes the icon's size
        r.cy = 32;
    }
    widget->setGeometry(r.x, r.y, r.cx, r.cy);
    widget->setEnabled(!Has(c, style::kDisabled));
    const bool takesFocus = c.kind != ControlKind::Static && c.kind != ControlKind::Icon &&
                            c.kind != ControlKind::GroupBox;
    if (takesFocus) {
        widget->setFocusPolicy(Has(c, style::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    } else {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setVisible(Has(c, style::kVisible));
    return wnd;
}

}  // namespace korvo::window
