#include "detail/qtsupport.h"

#include <QWidget>

#include "base/cp1252.h"
#include "detail/wndimpl.h"
#include "platform/window/dialogunits.h"
#include "platform/window/wnd.h"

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
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
                text[i + 1] != c) {
                ++i;
            }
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

QFont DialogFont(const char* fontName, int pointSize) {
    QFont font(QString::fromStdString(MappedFontFamily(fontName)));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QWidget* NativeWidget(const Wnd& wnd) { return detail::Access::Of(wnd).widget.data(); }

}  // namespace korvo::window
