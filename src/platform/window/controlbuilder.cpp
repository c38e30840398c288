#include "detail/controlbuilder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "detail/editwidgets.h"
#include "detail/labels.h"
#include "detail/listwidget.h"
#include "detail/qtsupport.h"
#include "detail/timeedit.h"
#include "detail/windowtext.h"
#include "detail/wndimpl.h"
#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
#include "platform/window/edit.h"
#include "platform/window/listctrl.h"

namespace korvo::window {

namespace {

bool Has(const ControlTemplate& c, unsigned flag) { return (c.styles & flag) != 0; }

// A push button or check box. It reads back the text that was set; with kMultiLine, CR LF and
// the like break the text it shows, but not the name it is read by.
template <class QtButton>
class TextButton : public QtButton, public WindowText {
public:
    TextButton(bool multiLine, QWidget* parent) : QtButton(parent), m_multiLine(multiLine) {}

    void SetWindowText(std::string_view text) override {
        const QString name = SpokenName(text);
        // Qt reads a button without a name by its text: blanks alone, which draw nothing,
        // are shown as nothing so that the button has no name at all.
        if (name.isEmpty())
            this->setText(QString());
        else
            this->setText(m_multiLine ? DisplayText(text) : FromAnsi(text));
        this->setAccessibleName(name);
        m_text = text;
    }
    std::string GetWindowText() const override { return m_text; }

private:
    bool m_multiLine;
    std::string m_text;
};

// A label or group box that names controls for a screen reader; their names follow its text.
class Namer {
public:
    void Name(QWidget* control) {
        m_named.emplace_back(control);
        PassName(control);
    }

protected:
    ~Namer() = default;
    virtual void PassName(QWidget* control) = 0;
    void Rename() {
        for (const QPointer<QWidget>& control : m_named)
            if (control) PassName(control);
    }

private:
    std::vector<QPointer<QWidget>> m_named;
};

// A static text, drawn as Windows draws it: line breaks, and mnemonic marks unless kNoPrefix.
// It reads back the text that was set; it is read by what it shows, on one line.
class StaticText : public QLabel, public WindowText, public Namer {
public:
    StaticText(bool noPrefix, QWidget* parent) : QLabel(parent), m_noPrefix(noPrefix) {}

    void SetWindowText(std::string_view text) override {
        const QString shown = m_noPrefix ? DisplayText(text) : DisplayText(StripPrefix(text));
        const QString name = SpokenText(shown);
        setAccessibleName(name);
        // Qt reads a label without a name by its text: blanks alone, which draw nothing, are
        // shown as nothing so that neither the label nor the field it names has a name.
        m_shown = name.isEmpty() ? QString() : shown;
        // The buddies first: one would turn a '&' that the label shows into a mnemonic.
        Rename();
        setText(m_shown);
        m_text = text;
    }
    std::string GetWindowText() const override { return m_text; }

protected:
    // The buddy gives the label relation that readers on Linux announce (a combo box's own
    // name there is its entry). Qt would draw a '&' shown by a buddy's label as a mnemonic, and
    // a list takes no name from a buddy: those get the label's name as their own.
    void PassName(QWidget* control) override {
        const bool showsAmpersand = m_shown.contains('&');
        if (!showsAmpersand)
            setBuddy(control);
        else if (buddy() == control)
            setBuddy(nullptr);
        const bool ownName = showsAmpersand || qobject_cast<QAbstractItemView*>(control);
        // A name of its own left from an earlier text would hide the label's.
        control->setAccessibleName(ownName ? accessibleName() : QString());
    }

private:
    bool m_noPrefix;
    QString m_shown;
    std::string m_text;
};

class GroupBoxWidget : public QGroupBox, public WindowText, public Namer {
public:
    GroupBoxWidget(std::string_view title, QWidget* parent) : QGroupBox(parent) {
        SetWindowText(title);
    }

    void SetWindowText(std::string_view text) override {
        setTitle(FromAnsi(text));
        setAccessibleName(SpokenName(text));
        Rename();
    }
    std::string GetWindowText() const override { return ToAnsi(title()); }

protected:
    void PassName(QWidget* control) override { control->setAccessibleName(accessibleName()); }
};

// Qt reads a group box without a name by its title, blanks and all, and a title of blanks
// still draws a gap in the frame. Ours is a frame beside the controls, never around them nor
// checkable: a plain widget's interface, read by its name alone, leaves nothing out.
QAccessibleInterface* MakeGroupBoxAccessible(const QString&, QObject* object) {
    auto* box = dynamic_cast<GroupBoxWidget*>(object);
    return box ? new QAccessibleWidget(box, QAccessible::Grouping) : nullptr;
}

class ComboWidget : public QComboBox, public WindowText {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

    void SetWindowText(std::string_view text) override {
        if (isEditable()) {
            setEditText(FromAnsi(text));
        } else {
            // A list without edit field shows an entry or nothing.
            setCurrentIndex(findText(FromAnsi(text), Qt::MatchExactly));
        }
    }
    std::string GetWindowText() const override { return ToAnsi(currentText()); }
};

QWidget* MakeButton(const ControlTemplate& c, QWidget* parent, Wnd& wnd) {
    const bool multiLine = Has(c, style::kMultiLine);
    QAbstractButton* button = nullptr;
    if (c.kind == ControlKind::CheckBox) {
        button = new TextButton<QCheckBox>(multiLine, parent);
    } else {
        auto* push = new TextButton<QPushButton>(multiLine, parent);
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
        auto* edit = new MultiLineEdit(parent);
        edit->setReadOnly(Has(c, style::kReadOnly));
        edit->setFrameShape(Has(c, style::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(Has(c, style::kAutoHScroll) ? QPlainTextEdit::NoWrap
                                                          : QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The template's few dialog units leave no room for Qt's document margin.
        edit->document()->setDocumentMargin(1);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [&wnd] { NotifyCommand(wnd, EN_CHANGE); });
        return edit;
    }
    auto* edit = new LineEdit(parent);
    edit->setFrame(Has(c, style::kBorder));
    edit->setReadOnly(Has(c, style::kReadOnly));
    edit->setValidator(new AnsiValidator(Has(c, style::kDigits), edit));
    if (Has(c, style::kRight)) edit->setAlignment(Qt::AlignRight);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&wnd] { NotifyCommand(wnd, EN_CHANGE); });
    return edit;
}

QWidget* MakeCombo(const ControlTemplate& c, QWidget* parent, Wnd& wnd) {
    auto* combo = new ComboWidget(parent);
    combo->setEditable(!Has(c, style::kDropList));
    combo->setInsertPolicy(QComboBox::NoInsert);
    // As many rows as a list of visual-style combo boxes shows; longer lists scroll when the
    // template asks for a scroll bar.
    combo->setMaxVisibleItems(30);
    combo->view()->setVerticalScrollBarPolicy(Has(c, style::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
    QObject::connect(combo, &QComboBox::activated, combo,
                     [&wnd] { NotifyCommand(wnd, CBN_SELCHANGE); });
    return combo;
}

QWidget* MakePicker(QWidget* parent, Wnd& wnd) {
    auto* edit = new TimeEdit(QDateTime::currentDateTime(), parent);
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
    auto* label = new StaticText(Has(c, style::kNoPrefix), parent);
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment horizontal = Has(c, style::kCenter)  ? Qt::AlignHCenter
                                     : Has(c, style::kRight) ? Qt::AlignRight
                                                             : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    if (Has(c, style::kBorder)) label->setFrameShape(QFrame::Box);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* MakeGroupBox(const ControlTemplate& c, QWidget* parent) {
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&MakeGroupBoxAccessible), true);
    auto* group = new GroupBoxWidget(c.text ? c.text : "", parent);
    // A frame around other controls: drawn beneath them and never in the way of a click.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->lower();
    return group;
}

QWidget* MakeIcon(QWidget* parent) {
    auto* label = new StaticText(false, parent);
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
            wnd = std::make_unique<Button>();
            widget = MakeButton(c, parent, *wnd);
            break;
        case ControlKind::GroupBox:
            wnd = std::make_unique<Wnd>();
            widget = MakeGroupBox(c, parent);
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
            wnd = std::make_unique<Edit>();
            widget = MakeEdit(c, parent, *wnd);
            break;
        case ControlKind::ComboBox:
            wnd = std::make_unique<ComboBox>();
            widget = MakeCombo(c, parent, *wnd);
            break;
        case ControlKind::ListView: {
            auto list = std::make_unique<ListCtrl>();
            widget = MakeListWidget(*list, parent, &dialog, c.id, Has(c, style::kSingleSel));
            if (auto* frame = qobject_cast<QFrame*>(widget)) {
                frame->setFrameShape(Has(c, style::kBorder) ? QFrame::StyledPanel
                                                            : QFrame::NoFrame);
            }
            wnd = std::move(list);
            break;
        }
        case ControlKind::TimePicker:
            wnd = std::make_unique<DateTimeCtrl>();
            widget = MakePicker(parent, *wnd);
            break;
    }
    if (!wnd->IsWindow()) Attach(*wnd, widget, &dialog, c.id);
    if (Has(c, style::kGroup)) widget->setProperty(kGroupProperty, true);
    // Texts with line breaks, mnemonics or prefixes follow the window's own text rules.
    if (c.kind == ControlKind::PushButton || c.kind == ControlKind::CheckBox ||
        c.kind == ControlKind::Static)
        wnd->SetWindowText(c.text ? c.text : "");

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
    if (takesFocus)
        widget->setFocusPolicy(Has(c, style::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    else
        widget->setFocusPolicy(Qt::NoFocus);
    widget->setVisible(Has(c, style::kVisible));
    return wnd;
}

void NameByLabels(std::span<const ControlTemplate> controls,
                  const std::vector<std::unique_ptr<Wnd>>& built) {
    for (std::size_t i = 0; i < controls.size() && i < built.size(); ++i) {
        const int namer = NamingControl(controls, i);
        if (namer < 0) continue;
        QWidget* control = NativeWidget(*built[i]);
        auto* source = dynamic_cast<Namer*>(NativeWidget(*built[static_cast<std::size_t>(namer)]));
        if (control && source) source->Name(control);
    }
}

}  // namespace korvo::window
