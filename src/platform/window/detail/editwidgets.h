#pragma once

// Qt side of the edit fields; included by the layer's sources only.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QValidator>
#include <string>
#include <string_view>

#include "detail/windowtext.h"

namespace korvo::window {

// An edit holds only what code page 1252 can store; what the user types or pastes beyond
// that is dropped, so the field always shows what the program reads back.
QString KeepAnsi(const QString& text, bool digitsOnly);

// A one-line field's filter and limit. They apply to what the user types or pastes only: the
// text that the field already held stays as it was, also where the user could not have typed
// it, and so does a text that program code set.
class AnsiValidator : public QValidator {
public:
    AnsiValidator(bool digitsOnly, QObject* parent)
        : QValidator(parent), m_digitsOnly(digitsOnly) {}
    State validate(QString& input, int& pos) const override;

    void SetLimit(int limit) { m_limit = limit; }
    int Limit() const { return m_limit; }
    // Program code set `text`: it is what the field held before the user's next change.
    void Reset(const QString& text);

private:
    bool m_digitsOnly;
    int m_limit = 32767;
    mutable QString m_held;
    // The texts that the field's undo and redo can bring back; they are held texts too.
    mutable QSet<QString> m_history;
};

// The filter of a one-line field, or nullptr.
AnsiValidator* ValidatorOf(const QLineEdit* edit);

// A one-line edit. The text that program code sets goes past the filter and the limit.
class LineEdit : public QLineEdit, public WindowText {
public:
    explicit LineEdit(QWidget* parent) : QLineEdit(parent) {}

    void SetWindowText(std::string_view text) override;
    std::string GetWindowText() const override;
};

// A multi-line edit as a dialog has it: Enter is the dialog's (Ctrl+Enter breaks the line).
// It shows CR LF as a line break, and a bare CR or a bare LF as one too, and reads each back
// as it was set; a line break that the user types reads as CR LF. The limit counts the bytes
// that the program reads.
class MultiLineEdit : public QPlainTextEdit, public WindowText {
public:
    explicit MultiLineEdit(QWidget* parent);

    void SetLimit(int limit) { m_limit = limit; }
    int Limit() const { return m_limit; }

    void SetWindowText(std::string_view text) override;
    std::string GetWindowText() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The code page 1252 bytes of the document positions [from, to).
    std::string AnsiText(int from, int to) const;
    // What of `text` fits in place of the selection.
    QString Fit(QString text) const;

    int m_limit = 32767;
};

}  // namespace korvo::window
