// Transfer of a full table (50 macros of 50 actions) to the controller emulator, its line
// paced at 115200 baud. The floor is the line time of every byte that crossed the line in
// either direction, counted in the same run; the ratio is the measured time over that floor.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"

namespace korvo {
namespace {

constexpr int kRuns = 5;
constexpr double kGoalRatio = 1.05;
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
};

}  // namespace
}  // namespace korvo

int main() {
    using namespace korvo;
    testsupport::ControllerEmulator controller;
    controller.SetPaced(true);
    testsupport::PtyBridge bridge(controller);
    const store::MakroTable table = FullTable();

    // The codec's trace would measure the terminal, not the link; the report goes to stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    std::vector<Run> runs;
    for (int r = 0; r < kRuns; ++r) {
        link::ComCP2102 port;
        if (!port.OpenDevice()) {
            std::fprintf(stderr, "the emulator's line cannot be opened\n");
            return 1;
        }
        link::ComProtocol codec;
        codec.port = &port;
        const std::uint64_t before = controller.BytesIn() + controller.BytesOut();
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = link::SendTime(codec) && link::TransferMacros(codec, table, 0x0800);
        const auto end = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds() - cpuStart;
        port.Close();
        if (!ok) {
            std::fprintf(stderr, "transfer failed, status %d\n", codec.status);
            return 1;
        }
        const std::uint64_t bytes = controller.BytesIn() + controller.BytesOut() - before;
        runs.push_back({std::chrono::duration<double>(end - start).count(),
                        static_cast<double>(bytes) * 10.0 / 115200.0, cpu});
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.wall / a.floor < b.wall / b.floor; });
    const Run& median = runs[runs.size() / 2];
    const double ratio = median.wall / median.floor;
    const double share = median.cpu / median.wall;
    std::fprintf(stderr,
                 "link transfer, 50 macros x 50 actions, median of %d runs:\n"
                 "  line floor %.3f s, measured %.3f s, ratio %.3f (goal <= %.2f)\n"
                 "  our CPU %.1f ms, %.2f %% of wall time (goal < %.0f %%)\n"
                 "  ratio range %.3f .. %.3f\n",
                 kRuns, median.floor, median.wall, ratio, kGoalRatio, median.cpu * 1000.0,
                 share * 100.0, kGoalCpuShare * 100.0, runs.front().wall / runs.front().floor,
                 runs.back().wall / runs.back().floor);
    return 0;
}
