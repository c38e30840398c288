/*
 * Stands in for the bridge library with scripted answers. Each call appends a text line to `calls`
 * and gets its result from Result, which counts calls per name and returns a failure scheduled by
 * Fail, or success. Read instead takes one step per call from the `reads` queue. Write appends the
 * accepted bytes to `written`, and ShortWrite can lower how many are accepted. Device strings come
 * from `devices`, and timeouts are kept between SetTimeouts and GetTimeouts.
 */
#include "support/scripted_bridge.h"

#include <algorithm>
#include <cstring>

#include "link/comcp2102.h"

namespace korvo::testsupport {
namespace {

// Handles are this value plus the device index, and Close subtracts it again; for example, handle
// 0x102 logs "Close 2".
constexpr link::BridgeHandle kFirstHandle = 0x100;

}  // namespace

ScriptedBridge::Device ScriptedBridge::Controller() {
    return {link::kControllerDescription, link::kControllerVendorId, link::kControllerProductId};
}

// nth counts from the calls already made; for example, after three Opens, Fail("Open", r, 1) fails
// the fourth one.
void ScriptedBridge::Fail(const std::string& call, int result, int nth) {
    m_failures[call][m_made[call] + nth] = result;
}

// One read step per byte, so the product receives the bytes one read at a time, each with the
// given result.
void ScriptedBridge::QueueBytes(const std::vector<std::uint8_t>& bytes, int result) {
    for (const std::uint8_t byte : bytes) reads.push_back({result, {byte}});
}

void ScriptedBridge::ShortWrite(int nth, std::uint32_t accepted) {
    m_shortWrites[m_made["Write"] + nth] = accepted;
}

// Counts the logged calls that start with the prefix; for example, "Open" matches both "Open 0"
// and "Open 1".
int ScriptedBridge::Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Every call raises its name's count, even when nothing is scheduled, which keeps later Fail and
// ShortWrite offsets correct.
int ScriptedBridge::Result(const std::string& call) {
    const int nth = ++m_made[call];
    const auto found = m_failures.find(call);
    if (found == m_failures.end()) return link::kBridgeSuccess;
    const auto scripted = found->second.find(nth);
    return scripted == found->second.end() ? link::kBridgeSuccess : scripted->second;
}

int ScriptedBridge::GetNumDevices(std::uint32_t* count) {
    calls.push_back("GetNumDevices");
    const int result = Result("GetNumDevices");
    if (result == link::kBridgeSuccess) *count = static_cast<std::uint32_t>(devices.size());
    return result;
}

int ScriptedBridge::GetProductString(std::uint32_t index, char* buffer, int option) {
    calls.push_back("GetProductString " + std::to_string(index) + " " + std::to_string(option));
    const int result = Result("GetProductString");
    if (result != link::kBridgeSuccess) return result;
    // A scheduled failure takes precedence; otherwise an index past the device list returns 0xFF
    // and leaves the buffer untouched.
    if (index >= devices.size()) return 0xFF;
    const Device& device = devices[index];
    // Any option other than description or vendor id selects the product id.
    const std::string& text = option == link::kBridgeDescription ? device.description
                              : option == link::kBridgeVendorId  ? device.vendorId
                                                                 : device.productId;
    // Longer strings are cut so that the terminator still fits in kBridgeStringSize bytes.
    const std::size_t size = std::min<std::size_t>(text.size(), link::kBridgeStringSize - 1);
    std::memcpy(buffer, text.data(), size);
    buffer[size] = '\0';
    return result;
}

int ScriptedBridge::Open(std::uint32_t index, link::BridgeHandle* handle) {
    calls.push_back("Open " + std::to_string(index));
    const int result = Result("Open");
    if (result == link::kBridgeSuccess)
        *handle = kFirstHandle + static_cast<link::BridgeHandle>(index);
    return result;
}

int ScriptedBridge::Close(link::BridgeHandle handle) {
    calls.push_back("Close " + std::to_string(handle - kFirstHandle));
    return Result("Close");
}

// Read never goes through Result, so Fail("Read", …) has no effect; its results come only from the
// queued steps. Bytes in a step beyond `length` are dropped.
int ScriptedBridge::Read(link::BridgeHandle, void* buffer, std::uint32_t length,
                         std::uint32_t* read) {
    calls.push_back("Read " + std::to_string(length));
    if (reads.empty()) {
        *read = 0;
        return link::kBridgeReadTimeout;
    }
    ReadStep step = reads.front();
    reads.pop_front();
    const std::size_t size = std::min<std::size_t>(step.bytes.size(), length);
    if (size > 0) std::memcpy(buffer, step.bytes.data(), size);
    *read = static_cast<std::uint32_t>(size);
    return step.result;
}

int ScriptedBridge::Write(link::BridgeHandle, const void* buffer, std::uint32_t length,
                          std::uint32_t* written) {
    calls.push_back("Write " + std::to_string(length));
    const int result = Result("Write");
    // The short write is looked up by the count that Result has just raised, so it matches the nth
    // write that ShortWrite named. On failure, neither `written` nor *written changes.
    const auto shortWrite = m_shortWrites.find(m_made["Write"]);
    const std::uint32_t accepted = shortWrite == m_shortWrites.end() ? length : shortWrite->second;
    if (result == link::kBridgeSuccess) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        this->written.insert(this->written.end(), bytes, bytes + accepted);
        *written = accepted;
    }
    return result;
}

int ScriptedBridge::FlushBuffers(link::BridgeHandle, std::uint8_t transmit, std::uint8_t receive) {
    calls.push_back("FlushBuffers " + std::to_string(transmit) + " " + std::to_string(receive));
    return Result("FlushBuffers");
}

int ScriptedBridge::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    calls.push_back("SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    const int result = Result("SetTimeouts");
    // The values are stored only on success, and GetTimeouts returns whatever was last stored.
    if (result == link::kBridgeSuccess) {
        readTimeoutMs = readMs;
        writeTimeoutMs = writeMs;
    }
    return result;
}

int ScriptedBridge::GetTimeouts(std::uint32_t* readMs, std::uint32_t* writeMs) {
    calls.push_back("GetTimeouts");
    const int result = Result("GetTimeouts");
    if (result == link::kBridgeSuccess) {
        *readMs = readTimeoutMs;
        *writeMs = writeTimeoutMs;
    }
    return result;
}

int ScriptedBridge::SetBaudRate(link::BridgeHandle, std::uint32_t baudRate) {
    calls.push_back("SetBaudRate " + std::to_string(baudRate));
    return Result("SetBaudRate");
}

int ScriptedBridge::SetLineControl(link::BridgeHandle, std::uint16_t lineControl) {
    calls.push_back("SetLineControl " + std::to_string(lineControl));
    return Result("SetLineControl");
}

int ScriptedBridge::SetFlowControl(link::BridgeHandle, std::uint8_t ctsMask, std::uint8_t rtsMask,
                                   std::uint8_t dtrMask, std::uint8_t dsrMask, std::uint8_t dcdMask,
                                   bool xonXoff) {
    calls.push_back("SetFlowControl " + std::to_string(ctsMask) + " " + std::to_string(rtsMask) +
                    " " + std::to_string(dtrMask) + " " + std::to_string(dsrMask) + " " +
                    std::to_string(dcdMask) + " " + std::to_string(xonXoff ? 1 : 0));
    return Result("SetFlowControl");
}

}  // namespace korvo::testsupport
