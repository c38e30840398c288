// ReceiveFrame over random byte streams and random capacities: it must never store beyond
// the capacity, and must never read past the end of the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/com.h"
#include "link/comprotocol.h"

namespace {

// A port that hands out the stream one byte per read; past its end every read times out.
// A byte value chosen by the input makes a read fail instead.
class StreamPort : public korvo::link::Com {
public:
    StreamPort(const std::uint8_t* data, std::size_t size, int failAt)
        : m_data(data), m_size(size), m_failAt(failAt) {
        handle = 1;
    }

    bool Configure(std::uint32_t) override { return true; }
    bool Read(void* buffer, std::uint32_t length, std::uint32_t* count) override {
        if (length != 1) std::abort();  // the codec reads one byte per call
        if (static_cast<int>(m_next) == m_failAt) {
            ++m_next;
            return false;
        }
        if (m_next >= m_size) {
            *count = 0;
            return true;
        }
        *static_cast<std::uint8_t*>(buffer) = m_data[m_next++];
        *count = 1;
        return true;
    }
    bool Write(const void*, std::uint32_t) override { return true; }
    bool Close() override { return true; }
    bool Flush() override { return true; }
    bool SetTimeout(std::uint32_t timeoutMs) override {
        m_timeout = timeoutMs;
        return true;
    }
    bool GetTimeout(std::uint32_t& timeoutMs) override {
        timeoutMs = m_timeout;
        return true;
    }
    bool Open(const char*, std::uint32_t, std::uint32_t) override { return true; }
    bool IsOpen() override { return true; }

    std::uint32_t Timeout() const { return m_timeout; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    int m_failAt;
    std::size_t m_next = 0;
    std::uint32_t m_timeout = 500;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Capacities from 0 to 511; the buffer is exactly that large so the sanitizer sees any
    // store beyond it.
    const std::uint32_t capacity = (data[0] | data[1] << 8) & 0x1FF;
    const int failAt = data[2] < 0x80 ? -1 : data[2] & 0x7F;
    StreamPort port(data + 3, size - 3, failAt);
    korvo::link::ComProtocol codec;
    codec.port = &port;
    auto buffer = std::make_unique<std::uint8_t[]>(capacity);
    std::uint32_t count = 0;
    const bool received = codec.ReceiveFrame(buffer.get(), capacity, count, 3000);
    if (count > capacity || port.Timeout() != 500) std::abort();
    if (received) {
        // A good frame holds header, length, payload and checksum exactly.
        const std::uint32_t length = buffer[1] | buffer[2] << 8;
        if (count != length + 5 || codec.status != korvo::link::kStatusOk) std::abort();
    } else if (codec.status == korvo::link::kStatusOk) {
        std::abort();
    }
    return 0;
}
