/*
 * Keeps one process-wide pointer to the bridge library, and every caller reaches it through
 * Bridge(). The pointer starts at a built-in NoBridge. InstallBridge replaces it for the rest of
 * the run, while ScopedBridge replaces it only for its own lifetime and then puts the earlier
 * pointer back. Only the pointer is kept, so the installed library must outlive every call made
 * through it.
 */
#include "link/bridgelibrary.h"

namespace korvo::link {
namespace {

// Until the application installs the real library: no devices, every other call fails.
class NoBridge : public BridgeLibrary {
public:
    static constexpr int kFailure = 0xFF;

    // Counting succeeds with zero devices, so a device search loops over nothing and simply finds
    // no match.
    int GetNumDevices(std::uint32_t* count) override {
        if (count != nullptr) *count = 0;
        return kBridgeSuccess;
    }
    int GetProductString(std::uint32_t, char*, int) override { return kFailure; }
    int Open(std::uint32_t, BridgeHandle* handle) override {
        if (handle != nullptr) *handle = kInvalidHandle;
        return kFailure;
    }
    int Close(BridgeHandle) override { return kFailure; }
    int Read(BridgeHandle, void*, std::uint32_t, std::uint32_t*) override { return kFailure; }
    int Write(BridgeHandle, const void*, std::uint32_t, std::uint32_t*) override {
        return kFailure;
    }
    int FlushBuffers(BridgeHandle, std::uint8_t, std::uint8_t) override { return kFailure; }
    // Timeouts are stored and returned, so a set followed by a get agrees even before a real
    // library is installed.
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
        m_readMs = readMs;
        m_writeMs = writeMs;
        return kBridgeSuccess;
    }
    int GetTimeouts(std::uint32_t* readMs, std::uint32_t* writeMs) override {
        if (readMs != nullptr) *readMs = m_readMs;
        if (writeMs != nullptr) *writeMs = m_writeMs;
        return kBridgeSuccess;
    }
    int SetBaudRate(BridgeHandle, std::uint32_t) override { return kFailure; }
    int SetLineControl(BridgeHandle, std::uint16_t) override { return kFailure; }
    int SetFlowControl(BridgeHandle, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                       std::uint8_t, bool) override {
        return kFailure;
    }

private:
    std::uint32_t m_readMs = kDefaultTimeoutMs;
    std::uint32_t m_writeMs = kDefaultTimeoutMs;
};

// Function-local statics are built on the first call, so Bridge() already works during other
// static initialisation.
BridgeLibrary*& Installed() {
    static NoBridge none;
    static BridgeLibrary* installed = &none;
    return installed;
}

}  // namespace

BridgeLibrary& Bridge() { return *Installed(); }

void InstallBridge(BridgeLibrary& library) { Installed() = &library; }

// The ScopedOverride base restores the previous pointer when this object ends, and scopes may
// nest.
ScopedBridge::ScopedBridge(BridgeLibrary& library) : ScopedOverride(Installed(), &library) {}

}  // namespace korvo::link
