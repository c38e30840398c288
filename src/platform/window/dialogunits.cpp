/*
 * Turns dialog-unit rectangles into pixels: base units come from the template font's metrics, and
 * MapDialogRect scales x and width by base.cx/4, y and height by base.cy/8.
 */
#include "platform/window/dialogunits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <cstring>

#include "detail/qtsupport.h"

namespace korvo::window {

namespace {

// Windows' MulDiv: the product divided with rounding half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    // Example: MulDiv(7, 6, 4) is (42 + 2) / 4 = 11, and MulDiv(-7, 6, 4) is (-42 - 2) / 4 = -11.
    // The 64-bit product cannot overflow.
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

Rect MapDialogRect(const Rect& du, BaseUnits base) {
    return Rect{MulDiv(du.x, base.cx, 4), MulDiv(du.y, base.cy, 8), MulDiv(du.cx, base.cx, 4),
                MulDiv(du.cy, base.cy, 8)};
}

std::string MappedFontFamily(const char* fontName) {
    return DialogFontFamily(fontName).toStdString();
}

BaseUnits DialogBaseUnits(const char* fontName, int pointSize) {
    const QFontMetrics metrics(DialogFont(fontName, pointSize));
    // Windows averages the 52 letters and rounds: (width / 26 + 1) / 2.
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Example: a 52-letter width of 312 pixels gives (12 + 1) / 2 = 6.
    return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

}  // namespace korvo::window
