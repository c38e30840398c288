/*
 * Converts between code page 1252 bytes, Unicode code points and UTF-8 one character at a time,
 * using the header's per-byte table and its UTF-8 decoder; a character the code page cannot hold,
 * or a malformed UTF-8 sequence, becomes '?'.
 */
#include "base/cp1252.h"

namespace korvo::base {
namespace {

// Writes at most three bytes, which is enough because every value a code page 1252 byte maps to is
// below 0x10000; for example, 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The header's lookup returns -1 when the code page has no byte for the character, and the
// fallback is used instead.
char ByteOr(char32_t c, char fallback) {
    const int byte = UnicodeToCp1252(c);
    return byte < 0 ? fallback : static_cast<char>(byte);
}

}  // namespace

std::u32string Cp1252ToUnicode(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (const char b : bytes) text += Cp1252ToUnicode(static_cast<unsigned char>(b));
    return text;
}

std::string UnicodeToCp1252(std::u32string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text) bytes += ByteOr(c, '?');
    return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    // NextUtf8 moves i past the whole sequence itself, so the loop has no step of its own; a
    // malformed sequence gives kMalformed, which has no byte.
    for (std::size_t i = 0; i < utf8.size();) bytes += ByteOr(NextUtf8(utf8, i), '?');
    return bytes;
}

}  // namespace korvo::base
