/*
 * Converts between code page 1252 byte strings and QString one character at a time, and prepares
 * texts for display and for screen readers. It also keeps the dialog font and the application icon
 * that the windows share.
 */
#include "detail/qtsupport.h"

#include <QRegularExpression>

#include "base/cp1252.h"

namespace korvo::window {

QString FromAnsi(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        out.append(
            QChar(static_cast<char16_t>(base::Cp1252ToUnicode(static_cast<unsigned char>(c)))));
    }
    return out;
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so one character outside the basic plane becomes a single '?',
    // not two.
    for (const char32_t c : text.toUcs4()) {
        const int a = base::UnicodeToCp1252(c);
        out.push_back(a < 0 ? '?' : static_cast<char>(a));
    }
    return out;
}

QString DisplayText(std::string_view text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR LF or LF CR pair becomes one line break, but a doubled CR or LF gives two:
            // "a\r\n\r\nb" becomes "a", two breaks, "b".
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
                text[i + 1] != c)
                ++i;
            out.append(QChar('\n'));
        } else {
            out.append(
                QChar(static_cast<char16_t>(base::Cp1252ToUnicode(static_cast<unsigned char>(c)))));
        }
    }
    return out;
}

std::string StripPrefix(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" is one '&', "&x" is x; a last '&' marks nothing.
        if (text[i] == '&' && ++i == text.size()) break;
        out.push_back(text[i]);
    }
    return out;
}

QString SpokenText(const QString& shown) {
    // Each line break, together with the whitespace around it, becomes one space, so "one \n  two"
    // reads as "one two".
    static const QRegularExpression lineBreak(QStringLiteral("\\s*[\\r\\n]\\s*"));
    return QString(shown).replace(lineBreak, QStringLiteral(" ")).trimmed();
}

// The mnemonic '&' marks are removed before conversion so that the name reads as the label shows
// it.
QString SpokenName(std::string_view text) { return SpokenText(FromAnsi(StripPrefix(text))); }

QString DialogFontFamily(const char* fontName) {
    // The Windows dialog fonts have no counterpart here; DejaVu Sans (fonts-dejavu-core) has
    // every character of code page 1252.
    (void)fontName;
    return QStringLiteral("DejaVu Sans");
}

QFont DialogFont(const char* fontName, int pointSize) {
    QFont font(DialogFontFamily(fontName));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace {
// The icon is empty until SetAppIcon is called.
QIcon& Icon() {
    static QIcon icon;
    return icon;
}
}  // namespace

QIcon AppIcon() { return Icon(); }
void SetAppIcon(const QIcon& icon) { Icon() = icon; }

}  // namespace korvo::window
