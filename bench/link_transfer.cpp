// Transfer of a full table (50 macros of 50 actions) to the controller emulator, its line
// paced at 115200 baud, against a minimal client that sends the same request frames over the
// same line in alternating runs: each frame in one write, each reply taken in one read of its
// known length. The goal holds for the ratio to that client, since the emulator itself adds
// time to every exchange; the ratio to the line time of every byte that crossed the line in
// either direction is printed beside it.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "store/clock.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"
#include "support/wire.h"

namespace korvo {
namespace {

constexpr double kGoalRatio = 1.02;
constexpr double kGoalCpuShare = 0.05;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

store::MakroTable FullTable() {
    store::MakroTable table;
    table.count = store::kMaxMacros;
    for (int m = 0; m < store::kMaxMacros; ++m) {
        store::Makro& macro = table.macros[m];
        macro.houseCode = static_cast<std::uint16_t>(0x1B1B + m);
        macro.address = static_cast<std::uint8_t>(m);
        macro.command = static_cast<std::uint8_t>(m % 31);
        macro.flags = static_cast<std::uint8_t>(m * 7);
        macro.time = static_cast<std::uint16_t>((m % 24) << 8 | (m % 60));
        macro.actionCount = store::kMaxActions;
        for (int k = 0; k < store::kMaxActions; ++k) {
            // Every value once, escapes included, as real tables have them.
            const auto v = static_cast<std::uint8_t>(m * store::kMaxActions + k);
            macro.actions[k] = {static_cast<std::uint16_t>(v << 8 | (v ^ 0x55)), v,
                                static_cast<std::uint8_t>(k % 30), v, ""};
        }
    }
    return table;
}

struct Run {
    double wall;
    double floor;
    double cpu;
    std::uint64_t requestBytes;
};

double LineSeconds(std::uint64_t bytes) { return static_cast<double>(bytes) * 10.0 / 115200.0; }

bool ProductTransfer(testsupport::ControllerEmulator& controller, const store::MakroTable& table,
                     Run& run) {
    link::ComCP2102 port;
    if (!port.OpenDevice()) {
        std::fprintf(stderr, "the emulator's line cannot be opened\n");
        return false;
    }
    link::ComProtocol codec;
    codec.port = &port;
    const std::uint64_t before = controller.BytesIn() + controller.BytesOut();
    const std::uint64_t requestsBefore = controller.BytesIn();
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = link::SendTime(codec) && link::TransferMacros(codec, table, 0x0800);
    const auto end = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    port.Close();
    if (!ok) {
        std::fprintf(stderr, "transfer failed, status %d\n", codec.status);
        return false;
    }
    const std::uint64_t bytes = controller.BytesIn() + controller.BytesOut() - before;
    run = {std::chrono::duration<double>(end - start).count(), LineSeconds(bytes), cpu,
           controller.BytesIn() - requestsBefore};
    return true;
}

// The reply the emulator gives to a request: the letter again, 0x06 for the clock.
std::vector<std::uint8_t> ReplyWire(const std::vector<std::uint8_t>& request) {
    return testsupport::EncodeFrame(
        {request.front() == 'T' ? std::uint8_t{0x06} : request.front()});
}

// The same requests through the same port set-up, with nothing of the codec in between.
bool MinimalClient(testsupport::ControllerEmulator& controller,
                   const std::vector<std::vector<std::uint8_t>>& requests, Run& run) {
    std::vector<std::vector<std::uint8_t>> frames, replies;
    for (const auto& request : requests) {
        frames.push_back(testsupport::EncodeFrame(request));
        replies.push_back(ReplyWire(request));
    }
    link::ComCP2102 port;
    if (!port.OpenDevice()) return false;
    std::vector<std::uint8_t> reply;
    const std::uint64_t before = controller.BytesIn() + controller.BytesOut();
    const std::uint64_t requestsBefore = controller.BytesIn();
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (std::size_t i = 0; i < frames.size() && ok; ++i) {
        reply.assign(replies[i].size(), 0);
        std::uint32_t got = 0;
        ok = port.Write(frames[i].data(), static_cast<std::uint32_t>(frames[i].size())) &&
             port.Read(reply.data(), static_cast<std::uint32_t>(reply.size()), &got) &&
             got == reply.size() && reply == replies[i];
    }
    const auto end = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    port.Close();
    if (!ok) {
        std::fprintf(stderr, "the minimal client's exchange failed\n");
        return false;
    }
    const std::uint64_t bytes = controller.BytesIn() + controller.BytesOut() - before;
    run = {std::chrono::duration<double>(end - start).count(), LineSeconds(bytes), cpu,
           controller.BytesIn() - requestsBefore};
    return true;
}

template <typename T, typename Key>
T MedianBy(std::vector<T> values, Key key) {
    std::sort(values.begin(), values.end(),
              [&](const T& a, const T& b) { return key(a) < key(b); });
    return values[values.size() / 2];
}

}  // namespace
}  // namespace korvo

int main(int argc, char** argv) {
    using namespace korvo;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    testsupport::ControllerEmulator controller;
    controller.SetPaced(true);
    testsupport::PtyBridge bridge(controller);
    const store::MakroTable table = FullTable();
    // One clock for every run, so that the time frame's escapes and so its bytes stay the same.
    const store::ScopedClock clock([] { return std::time_t{1718454896}; });

    // The codec's trace would measure the terminal, not the link: it goes to /dev/null, the
    // report to the standard output as it was.
    std::FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 1;

    // A first transfer warms up and leaves its requests, as the emulator received them, for the
    // minimal client.
    Run warmUp{};
    if (!ProductTransfer(controller, table, warmUp)) return 1;
    const std::vector<std::vector<std::uint8_t>> requests = controller.Requests();

    struct Pair {
        Run product, client;
    };
    std::vector<Pair> pairs;
    for (int r = 0; r < runs; ++r) {
        Pair pair{};
        // Alternating order, so that neither gains from what the other leaves behind.
        const bool ok = r % 2 == 0 ? ProductTransfer(controller, table, pair.product) &&
                                         MinimalClient(controller, requests, pair.client)
                                   : MinimalClient(controller, requests, pair.client) &&
                                         ProductTransfer(controller, table, pair.product);
        if (!ok) return 1;
        // The requests' bytes are all counted once their reply came; the last reply byte may
        // be counted only a moment after it was read.
        if (pair.product.requestBytes != pair.client.requestBytes) {
            std::fprintf(stderr, "the minimal client moved other bytes than the transfer\n");
            return 1;
        }
        pairs.push_back(pair);
    }
    const auto toClient = [](const Pair& p) { return p.product.wall / p.client.wall; };
    const auto toLine = [](const Pair& p) { return p.product.wall / p.product.floor; };
    const auto clientToLine = [](const Pair& p) { return p.client.wall / p.client.floor; };
    const Pair median = MedianBy(pairs, toClient);
    const double ratio = toClient(median);
    const double share = median.product.cpu / median.product.wall;
    double low = ratio, high = ratio;
    for (const Pair& p : pairs) {
        low = std::min(low, toClient(p));
        high = std::max(high, toClient(p));
    }
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::fprintf(report,
                 "link transfer, 50 macros x 50 actions (%zu frames), median of %d alternating "
                 "pairs\n",
                 requests.size(), runs);
    std::fprintf(report,
                 "  korvozant %.3f s, minimal client %.3f s, ratio %.4f (goal <= %.2f): %s, range "
                 "%.4f .. %.4f\n",
                 median.product.wall, median.client.wall, ratio, kGoalRatio,
                 verdict(ratio <= kGoalRatio), low, high);
    std::fprintf(report,
                 "    floor: the same frames through the same emulator line, each frame in one "
                 "write, each reply in one read\n");
    std::fprintf(report,
                 "  to the line time of %.3f s: korvozant %.3f, minimal client %.3f (no goal: "
                 "the emulator adds its own time to each exchange)\n",
                 median.product.floor, toLine(MedianBy(pairs, toLine)),
                 clientToLine(MedianBy(pairs, clientToLine)));
    std::fprintf(report, "  our CPU %.1f ms, %.2f %% of wall time (goal < %.0f %%): %s\n",
                 median.product.cpu * 1000.0, share * 100.0, kGoalCpuShare * 100.0,
                 verdict(share < kGoalCpuShare));
    std::fprintf(report, "    floor: none, a share of the transfer's own wall time\n");
    std::fclose(report);
    return 0;
}
