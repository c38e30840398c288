/*
 * Stores a text of up to 255 bytes inline, in a 256-byte buffer with a one-byte length, always
 * zero-terminated, and converts to and from string views and strings.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace korvo::store {

// A name or comment: at most 255 code page 1252 bytes, embedded in its record like the length
// byte and text of "Makro.dat". A longer text is cut to its first 255 bytes.
class FixedText {
public:
    static constexpr std::size_t kCapacity = 255;

    // Only the first byte is set; view and str read just the first m_size bytes.
    FixedText() { m_data[0] = '\0'; }
    FixedText(std::string_view text) { assign(text); }
    FixedText(const char* text) { assign(std::string_view(text)); }
    FixedText(const std::string& text) { assign(std::string_view(text)); }
    FixedText& operator=(std::string_view text) { return assign(text); }
    FixedText& operator=(const char* text) { return assign(std::string_view(text)); }
    FixedText& operator=(const std::string& text) { return assign(std::string_view(text)); }

    FixedText& assign(std::string_view text) { return assign(text.data(), text.size()); }
    FixedText& assign(const char* text, std::size_t length) {
        // The clamp keeps the length within the uint8_t; memmove allows a source that overlaps the
        // buffer, such as this object's own view.
        m_size = static_cast<std::uint8_t>(length < kCapacity ? length : kCapacity);
        std::memmove(m_data.data(), text, m_size);
        m_data[m_size] = '\0';
        return *this;
    }
    // Fills with c, cut at 255 like the text form: assign(300, 'x') holds 255 bytes.
    FixedText& assign(std::size_t length, char c) {
        m_size = static_cast<std::uint8_t>(length < kCapacity ? length : kCapacity);
        std::memset(m_data.data(), c, m_size);
        m_data[m_size] = '\0';
        return *this;
    }
    void clear() { assign(std::string_view()); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* data() const { return m_data.data(); }
    const char* c_str() const { return m_data.data(); }
    std::string_view view() const { return {m_data.data(), m_size}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }

    // Comparison goes by size and bytes, so an embedded zero counts even though c_str stops at it.
    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const std::string& b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& os, const FixedText& t) { return os << t.view(); }

private:
    std::uint8_t m_size = 0;
    std::array<char, kCapacity + 1> m_data;  // zero-terminated
};

}  // namespace korvo::store
