#include "platform/window/edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "base/cp1252.h"
#include "detail/editwidgets.h"
#include "detail/qtsupport.h"
#include "detail/wndimpl.h"

namespace korvo::window {

QString KeepAnsi(const QString& text, bool digitsOnly) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const bool allowed = digitsOnly
                                 ? (c >= U'0' && c <= U'9')
                                 : (c == U'\n' || (c >= 0x20 && base::UnicodeToCp1252(c) >= 0));
        if (allowed) kept.append(QChar(static_cast<char16_t>(c)));
    }
    return kept;
}

QValidator::State AnsiValidator::validate(QString& input, int& pos) const {
    const QString before = input.left(pos);
    QString kept = KeepAnsi(input, m_digitsOnly);
    kept.remove(QChar('\n'));
    if (kept != input) {
        QString keptBefore = KeepAnsi(before, m_digitsOnly);
        keptBefore.remove(QChar('\n'));
        pos = static_cast<int>(keptBefore.size());
        input = kept;
    }
    return Acceptable;
}

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

int MultiLineEdit::AnsiLength(const QString& text) {
    return static_cast<int>(text.size() + text.count(QChar('\n')));
}

QString MultiLineEdit::Fit(QString text) const {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text = KeepAnsi(text, false);
    const QTextCursor cursor = textCursor();
    const int kept = AnsiLength(toPlainText()) - AnsiLength(cursor.selectedText().replace(
                                                     QChar::ParagraphSeparator, QChar('\n')));
    int room = m_limit - kept;
    int n = 0;
    for (; n < text.size(); ++n) {
        room -= text[n] == QChar('\n') ? 2 : 1;
        if (room < 0) break;
    }
    return text.left(n);
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            insertPlainText(Fit(QStringLiteral("\n")));
            event->accept();
        } else {
            event->ignore();  // the dialog presses its default button
        }
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        const QString fitted = Fit(typed);
        if (fitted != typed) {
            if (!fitted.isEmpty()) insertPlainText(fitted);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) insertPlainText(Fit(source->text()));
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString fitted = Fit(commit);
    if (fitted == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(fitted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    event->accept();
}

void Edit::SetLimitText(int limit) {
    if (limit <= 0) limit = 32767;
    if (auto* line = qobject_cast<QLineEdit*>(NativeWidget(*this))) {
        line->setMaxLength(limit);
    } else if (auto* multi = dynamic_cast<MultiLineEdit*>(NativeWidget(*this))) {
        multi->SetLimit(limit);
    }
}

int Edit::GetLimitText() const {
    if (auto* line = qobject_cast<QLineEdit*>(NativeWidget(*this))) return line->maxLength();
    if (auto* multi = dynamic_cast<MultiLineEdit*>(NativeWidget(*this))) return multi->Limit();
    return 0;
}

}  // namespace korvo::window
