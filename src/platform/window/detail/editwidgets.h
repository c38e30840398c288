#pragma once

// Qt side of the edit fields; included by the layer's sources only.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

namespace korvo::window {

// An edit holds only what code page 1252 can store; what the user types or pastes beyond
// that is dropped, so the field always shows what the program reads back.
QString KeepAnsi(const QString& text, bool digitsOnly);

// Strips what the user may not enter in a one-line field; program code sets texts past it.
class AnsiValidator : public QValidator {
public:
    AnsiValidator(bool digitsOnly, QObject* parent)
        : QValidator(parent), m_digitsOnly(digitsOnly) {}
    State validate(QString& input, int& pos) const override;

private:
    bool m_digitsOnly;
};

// A multi-line edit as a dialog has it: Enter is the dialog's (Ctrl+Enter breaks the line),
// line ends read as CR LF, and the text limit counts each line end as two characters.
class MultiLineEdit : public QPlainTextEdit {
public:
    explicit MultiLineEdit(QWidget* parent);

    void SetLimit(int limit) { m_limit = limit; }
    int Limit() const { return m_limit; }
    // The length as the program reads it, CR LF counted twice.
    static int AnsiLength(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // What of `text` fits in place of the selection.
    QString Fit(QString text) const;

    int m_limit = 32767;
};

}  // namespace korvo::window
