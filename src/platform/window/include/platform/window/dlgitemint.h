#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvo::window {

// The number reading of a field: leading blanks are skipped, then only decimal digits may
// follow (a minus sign first when signed); anything else, an empty text and a value beyond
// 32 bits read as 0 and clear *ok.
std::uint32_t ParseDlgItemInt(std::string_view text, bool isSigned, bool* ok = nullptr);
std::string FormatDlgItemInt(std::uint32_t value, bool isSigned);

}  // namespace korvo::window
