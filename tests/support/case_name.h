#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korvo::testsupport {

// The name of a test case that types `text`, the same in every build: letters and digits as
// they are, every other character spelt out, an empty text "Empty".
inline std::string TextCaseName(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += c;
        } else if (c == ' ') {
            name += "Blank";
        } else if (c == '\t') {
            name += "Tab";
        } else if (c == '-') {
            name += "Minus";
        } else if (c == '+') {
            name += "Plus";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "Char%02X", static_cast<unsigned char>(c));
            name += code;
        }
    }
    return name;
}

}  // namespace korvo::testsupport
