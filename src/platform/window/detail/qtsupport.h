#pragma once

// Qt helpers of the window layer: texts, the dialog font, the icon. Included by the layer's
// sources and its test-inspection library, never by a public header; they know no window.
#include <QFont>
#include <QIcon>
#include <QString>
#include <string>
#include <string_view>

namespace korvo::window {

// Code page 1252 bytes to and from widget text; a character the code page lacks becomes '?'.
QString FromAnsi(std::string_view text);
std::string ToAnsi(const QString& text);
// Line breaks of a static text as Windows draws them: CR LF, LF CR, CR and LF each break once.
QString DisplayText(std::string_view text);
// A static text without its mnemonic marks: "&&" shows one '&', a single '&' nothing.
std::string StripPrefix(std::string_view text);
// A shown text as a screen reader's name: on one line, each line break with the blanks about
// it one blank, no blanks before or after.
QString SpokenText(const QString& shown);
// The name of a control that shows `text` with its mnemonic marks.
QString SpokenName(std::string_view text);

// The installed family that stands in for a template's font, and that font.
QString DialogFontFamily(const char* fontName);
QFont DialogFont(const char* fontName, int pointSize);

// The icon that Application::SetIcon gave; windows and static icons show it.
QIcon AppIcon();
void SetAppIcon(const QIcon& icon);

}  // namespace korvo::window
