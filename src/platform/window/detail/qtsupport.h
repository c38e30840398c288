#pragma once

// Qt side of the window layer; included by its sources and by the UI tests, never by the
// program's own headers.
#include <QFont>
#include <QIcon>
#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace korvo::window {

class Wnd;

// Code page 1252 bytes to and from widget text; a character the code page lacks becomes '?'.
QString FromAnsi(std::string_view text);
std::string ToAnsi(const QString& text);
// Line breaks of a static text as Windows draws them: CR LF, LF CR, CR and LF each break once.
QString DisplayText(std::string_view text);
// A static text without its mnemonic marks: "&&" shows one '&', a single '&' nothing.
std::string StripPrefix(std::string_view text);

QFont DialogFont(const char* fontName, int pointSize);

// The icon set with Application::SetIcon.
QIcon AppIcon();

// The widget behind a window, or nullptr when it has none (yet).
QWidget* NativeWidget(const Wnd& wnd);

}  // namespace korvo::window
