#pragma once

#include <string>

#include "platform/window/geometry.h"

namespace korvo::window {

// The dialog base units of a font: its average character width and its character height.
struct BaseUnits {
    int cx = 0;
    int cy = 0;
};

// Dialog units to pixels as Windows maps them: x * cx / 4 and y * cy / 8, rounded.
Rect MapDialogRect(const Rect& dialogUnits, BaseUnits base);

// The base units of a dialog font (name as the template gives it, size in points).
BaseUnits DialogBaseUnits(const char* fontName, int pointSize);

// The installed family that stands in for a template's font.
std::string MappedFontFamily(const char* fontName);

}  // namespace korvo::window
