#include "detail/editwidgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "detail/qtsupport.h"

namespace korvo::window {

namespace {

// The byte that a line separator of the document stands for; without one it is a line break
// that the user typed.
constexpr int kBareBreakProperty = QTextFormat::UserProperty + 1;

// Whether the text edit would insert the key's text: Qt's own rule for acceptable input.
bool InsertsText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c == QChar('\t') || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

}  // namespace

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
    if (input == m_held) return Acceptable;
    if (m_history.contains(input)) {
        m_held = input;
        return Acceptable;
    }
    // One change at a time: what lies between the common head and tail is new.
    const qsizetype shorter = std::min(input.size(), m_held.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == m_held[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           input[input.size() - 1 - tail] == m_held[m_held.size() - 1 - tail])
        ++tail;
    const QString added = input.mid(head, input.size() - head - tail);
    // What the code page cannot hold goes first, then the limit takes what still fits.
    QString kept = KeepAnsi(added, m_digitsOnly);
    kept.remove(QChar('\n'));
    kept.truncate(std::max<qsizetype>(0, m_limit - head - tail));
    if (kept == added) {
        m_held = input;
        m_history.insert(input);
        return Acceptable;
    }
    const QString result = input.left(head) + kept + input.right(tail);
    // Nothing of the change is left: the field stays as it was, as if no key had been hit.
    if (result == m_held) return Invalid;
    input = result;
    pos = static_cast<int>(head + kept.size());
    m_held = result;
    // Qt forgets the undo steps of a text that its validator changed.
    m_history = {result};
    return Acceptable;
}

void AnsiValidator::Reset(const QString& text) {
    m_held = text;
    m_history = {text};
}

AnsiValidator* ValidatorOf(const QLineEdit* edit) {
    for (QValidator* v : edit->findChildren<QValidator*>(Qt::FindDirectChildrenOnly))
        if (auto* ansi = dynamic_cast<AnsiValidator*>(v)) return ansi;
    return nullptr;
}

void LineEdit::SetWindowText(std::string_view text) {
    // Program code may set what the user could not type.
    QPointer<const QValidator> validator = this->validator();
    setValidator(nullptr);
    setText(FromAnsi(text));
    if (AnsiValidator* ansi = ValidatorOf(this)) ansi->Reset(this->text());
    setValidator(validator);
}

std::string LineEdit::GetWindowText() const { return ToAnsi(text()); }

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// CR LF is a block break. A bare CR or LF is a line separator within the block, which shows
// as a line break as well and carries its byte in its format.
void MultiLineEdit::SetWindowText(std::string_view text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    std::vector<std::pair<qsizetype, char>> bare;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            shown.append(QChar('\n'));
            ++i;
        } else if (c == '\r' || c == '\n') {
            bare.emplace_back(shown.size(), c);
            shown.append(QChar(QChar::LineSeparator));
        } else {
            shown.append(
                QChar(static_cast<char16_t>(base::Cp1252ToUnicode(static_cast<unsigned char>(c)))));
        }
    }
    setPlainText(shown);
    QTextDocument* doc = document();
    // Marking the bare breaks is part of setting the text, not a step the user can undo.
    doc->setUndoRedoEnabled(false);
    for (const auto& [position, byte] : bare) {
        QTextCursor cursor(doc);
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setProperty(kBareBreakProperty, static_cast<int>(byte));
        cursor.mergeCharFormat(format);
    }
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
}

std::string MultiLineEdit::GetWindowText() const {
    return AnsiText(0, document()->characterCount());
}

std::string MultiLineEdit::AnsiText(int from, int to) const {
    std::string bytes;
    for (QTextBlock block = document()->begin(); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            const QString text = fragment.text();
            if (start >= to) break;
            if (start + text.size() <= from) continue;
            const QVariant bare = fragment.charFormat().property(kBareBreakProperty);
            for (int i = std::max(0, from - start); i < text.size() && start + i < to; ++i) {
                const QChar c = text[i];
                if (c == QChar::LineSeparator) {
                    bytes += bare.isValid() ? std::string(1, static_cast<char>(bare.toInt()))
                                            : std::string("\r\n");
                } else {
                    const int byte = base::UnicodeToCp1252(c.unicode());
                    bytes += byte < 0 ? '?' : static_cast<char>(byte);
                }
            }
        }
        const int separator = block.position() + block.length() - 1;
        if (block.next().isValid() && separator >= from && separator < to) bytes += "\r\n";
    }
    return bytes;
}

QString MultiLineEdit::Fit(QString text) const {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text = KeepAnsi(text, false);
    const QTextCursor cursor = textCursor();
    const auto kept = static_cast<int>(
        GetWindowText().size() - AnsiText(cursor.selectionStart(), cursor.selectionEnd()).size());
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
    if (InsertsText(event)) {
        const QString typed = event->text();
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

}  // namespace korvo::window
