/*
 * Drives one serial device through whichever bridge library is installed. Open and OpenDevice walk
 * the device list, compare the strings the library reports, and open the first match.
 * ConfigureOpened then sets baud rate, line control, flow control and timeouts, and closes the
 * device again if any step fails. Read, Write, Flush and Close work only while the handle is
 * valid, and the destructor closes a handle that is still held. Timeouts are set and read through
 * the library without a handle.
 */
#include "link/comcp2102.h"

#include <array>
#include <cstring>

namespace korvo::link {
namespace {

using IdText = std::array<char, kBridgeStringSize>;

// The library promises a terminated text; a missing terminator must not run the compare off.
bool QueryString(std::uint32_t index, int option, IdText& text) {
    // Zero-filled first, so the text stays terminated wherever the library writes less than the
    // whole buffer.
    text.fill('\0');
    if (Bridge().GetProductString(index, text.data(), option) != kBridgeSuccess) return false;
    text.back() = '\0';
    return true;
}

enum class Match { No, Yes, QueryFailed };

// Opens the first device that matches; a failed query or a failed open ends the search.
template <typename Matcher>
bool OpenFirstMatch(BridgeHandle& handle, Matcher matches) {
    BridgeLibrary& library = Bridge();
    std::uint32_t devices = 0;
    if (library.GetNumDevices(&devices) != kBridgeSuccess) return false;
    for (std::uint32_t index = 0; index < devices; ++index) {
        const Match match = matches(index);
        if (match == Match::QueryFailed) return false;
        if (match == Match::Yes) {
            // A failed open might still have written the handle, so it is reset to keep the final
            // check meaningful.
            if (library.Open(index, &handle) != kBridgeSuccess) handle = kInvalidHandle;
            break;  // a failed open is not followed by a try of later devices
        }
    }
    return handle != kInvalidHandle;
}

}  // namespace

ComCP2102::~ComCP2102() {
    if (handle != kInvalidHandle) {
        Bridge().Close(handle);
        handle = kInvalidHandle;
    }
}

bool ComCP2102::OpenDevice() {
    if (handle != kInvalidHandle) return false;
    // A device matches only when description, vendor and product all equal the controller's
    // constants; any one of the three queries failing ends the whole search.
    const bool opened = OpenFirstMatch(handle, [](std::uint32_t index) {
        IdText vendor;
        IdText product;
        IdText description;
        if (!QueryString(index, kBridgeVendorId, vendor) ||
            !QueryString(index, kBridgeProductId, product) ||
            !QueryString(index, kBridgeDescription, description))
            return Match::QueryFailed;
        const bool same = std::strcmp(description.data(), kControllerDescription) == 0 &&
                          std::strcmp(vendor.data(), kControllerVendorId) == 0 &&
                          std::strcmp(product.data(), kControllerProductId) == 0;
        return same ? Match::Yes : Match::No;
    });
    if (!opened) return false;
    return ConfigureOpened(kControllerBaudRate, kDefaultTimeoutMs);
}

// The argument is ignored, and the call always reports success.
bool ComCP2102::Configure(std::uint32_t) { return true; }

bool ComCP2102::Read(void* buffer, std::uint32_t length, std::uint32_t* count) {
    if (handle == kInvalidHandle) return false;
    std::uint32_t got = 0;
    const int result = Bridge().Read(handle, buffer, length, &got);
    // A read timeout or a pending read still counts as success; count then gives what arrived,
    // which may be zero.
    if (result != kBridgeSuccess && result != kBridgeReadTimeout && result != kBridgeReadPending)
        return false;
    if (count != nullptr) *count = got;
    return true;
}

bool ComCP2102::Write(const void* buffer, std::uint32_t length) {
    if (handle == kInvalidHandle) return false;
    std::uint32_t written = 0;
    // A partial write counts as failure, even when the library itself reports success.
    return Bridge().Write(handle, buffer, length, &written) == kBridgeSuccess && written == length;
}

bool ComCP2102::Close() {
    if (handle == kInvalidHandle) return false;
    Bridge().Close(handle);
    handle = kInvalidHandle;
    return true;
}

bool ComCP2102::Flush() {
    if (handle == kInvalidHandle) return false;
    return Bridge().FlushBuffers(handle, 1, 1) == kBridgeSuccess;
}

bool ComCP2102::SetTimeout(std::uint32_t timeoutMs) {
    // The same value is applied to reads and writes. No handle is involved, so this also works
    // while the device is closed.
    return Bridge().SetTimeouts(timeoutMs, timeoutMs) == kBridgeSuccess;
}

bool ComCP2102::GetTimeout(std::uint32_t& timeoutMs) {
    std::uint32_t readMs = 0;
    std::uint32_t writeMs = 0;
    if (Bridge().GetTimeouts(&readMs, &writeMs) != kBridgeSuccess) return false;
    // Only the read timeout is reported; it equals the write timeout whenever both were set
    // through SetTimeout.
    timeoutMs = readMs;
    return true;
}

bool ComCP2102::Open(const char* description, std::uint32_t baudRate, std::uint32_t timeoutMs) {
    // A second open is refused while a handle is held, so the held handle is never overwritten and
    // lost.
    if (handle != kInvalidHandle || description == nullptr) return false;
    const bool opened = OpenFirstMatch(handle, [description](std::uint32_t index) {
        IdText text;
        if (!QueryString(index, kBridgeDescription, text)) return Match::QueryFailed;
        return std::strcmp(text.data(), description) == 0 ? Match::Yes : Match::No;
    });
    if (!opened) return false;
    return ConfigureOpened(baudRate, timeoutMs);
}

bool ComCP2102::ConfigureOpened(std::uint32_t baudRate, std::uint32_t timeoutMs) {
    BridgeLibrary& library = Bridge();
    settings.BaudRate = baudRate;
    // ByteSize is shifted by 8, Parity by 4, and StopBits is left unshifted; for example, 8, 0 and
    // 0 give 0x0800.
    const auto lineControl = static_cast<std::uint16_t>(settings.ByteSize << 8 |
                                                        settings.Parity << 4 | settings.StopBits);
    if (library.SetBaudRate(handle, settings.BaudRate) != kBridgeSuccess ||
        library.SetLineControl(handle, lineControl) != kBridgeSuccess ||
        library.SetFlowControl(handle, 0, settings.fRtsControl, settings.fDtrControl, 0, 0,
                               false) != kBridgeSuccess ||
        !SetTimeout(timeoutMs)) {
        // Closing here means a caller never keeps an open device that is only partly configured.
        library.Close(handle);
        handle = kInvalidHandle;
        return false;
    }
    return true;
}

bool ComCP2102::IsOpen() { return handle != kInvalidHandle; }

}  // namespace korvo::link
