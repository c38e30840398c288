#pragma once

#include <string>
#include <string_view>

namespace korvo::store {

// Every byte maps to one code point, so all 256 values round-trip.
std::u32string Cp1252ToUnicode(std::string_view bytes);
// A character that code page 1252 cannot hold becomes '?'.
std::string UnicodeToCp1252(std::u32string_view text);

std::string Cp1252ToUtf8(std::string_view bytes);
// Malformed UTF-8 sequences become '?' as well.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace korvo::store
