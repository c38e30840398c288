#pragma once

#include "link/com.h"

namespace korvo::link {

inline constexpr const char* kControllerDescription = "Tamsel Korvo Pelmarin";
inline constexpr const char* kControllerVendorId = "3e9a";
inline constexpr const char* kControllerProductId = "e00d";
inline constexpr std::uint32_t kControllerBaudRate = 115200;

class ComCP2102 : public Com {
public:
    ComCP2102() = default;
    ~ComCP2102() override;
    ComCP2102(const ComCP2102&) = delete;
    ComCP2102& operator=(const ComCP2102&) = delete;

    // Finds the controller's bridge by its three identification strings, opens and configures it.
    bool OpenDevice();

    bool Configure(std::uint32_t value) override;
    bool Read(void* buffer, std::uint32_t length, std::uint32_t* count) override;
    bool Write(const void* buffer, std::uint32_t length) override;
    bool Close() override;
    bool Flush() override;
    bool SetTimeout(std::uint32_t timeoutMs) override;
    bool GetTimeout(std::uint32_t& timeoutMs) override;
    bool Open(const char* description, std::uint32_t baudRate, std::uint32_t timeoutMs) override;
    bool IsOpen() override;

private:
    // The configuration steps after an open; a failed step closes the device again.
    bool ConfigureOpened(std::uint32_t baudRate, std::uint32_t timeoutMs);
};

}  // namespace korvo::link
