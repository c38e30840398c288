// Start-up of the program with a full table (50 macros of 50 actions, texts of 255 characters)
// until its main window is painted, against a plain Qt program started the same way that reads
// the same file into the same table and shows it in a plain list (ui_bare.cpp): each a copy in
// a folder of its own beside the same "Makro.dat", offscreen, in pairs of one run each, the
// order alternating from pair to pair; the ratio is the median of the pairs' ratios.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common.h"
#include "store/makrofile.h"
#include "store/makrotable.h"

namespace {

namespace fs = std::filesystem;

long long Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Sample {
    double ms = 0;
    long peakKb = 0;
};

// Starts `program` and waits for its "shown" line and its end; false when it failed.
bool RunOnce(const std::string& program, Sample& sample) {
    int out[2];
    if (pipe(out) != 0) return false;
    const long long start = Monotonic();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const std::size_t at = text.find("shown ");
    if (at == std::string::npos) return false;
    const long long shown = std::atoll(text.c_str() + at + 6);
    sample.ms = static_cast<double>(shown - start) / 1e6;
    sample.peakKb = usage.ru_maxrss;
    return true;
}

std::string Install(const fs::path& folder, const std::string& program) {
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(program).filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    char pattern[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root(pattern);
    const std::string program = Install(root / "program", PROGRAM_PATH);
    const std::string bare = Install(root / "bare", BARE_PATH);
    korvo::store::MakroTable table = FullTable();
    table.folder = (root / "program").string();
    if (!korvo::store::SaveTable(table, korvo::store::MakroFilePath(table))) return 1;
    // The floor reads the same file from its own folder, as the program does.
    fs::copy_file(korvo::store::MakroFilePath(table), root / "bare" / korvo::store::kMakroFileName);

    std::vector<double> programMs, bareMs, ratios;
    std::vector<long> programKb, bareKb;
    bool ok = true;
    for (int i = 0; i < runs + 1 && ok; ++i) {
        Sample p, b;
        ok = i % 2 == 0 ? RunOnce(program, p) && RunOnce(bare, b)
                        : RunOnce(bare, b) && RunOnce(program, p);
        if (i == 0) continue;  // warm-up: page cache and font cache
        programMs.push_back(p.ms);
        programKb.push_back(p.peakKb);
        bareMs.push_back(b.ms);
        bareKb.push_back(b.peakKb);
        ratios.push_back(p.ms / b.ms);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    if (!ok) {
        std::fprintf(stderr, "a start failed\n");
        return 1;
    }
    constexpr double kGoal = 1.15;
    constexpr double kGoalMoreMb = 10.0;
    const double ratio = Median(ratios);
    const double moreMb = static_cast<double>(Median(programKb) - Median(bareKb)) / 1024.0;
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("ui start-up, full table (50 x 50), %d alternating pairs, offscreen\n", runs);
    std::printf("  korvozant:      %8.1f ms  peak RSS %7.1f MB  (medians)\n", Median(programMs),
                static_cast<double>(Median(programKb)) / 1024.0);
    std::printf("  plain Qt:       %8.1f ms  peak RSS %7.1f MB\n", Median(bareMs),
                static_cast<double>(Median(bareKb)) / 1024.0);
    std::printf("  ratio %.2f, median of the pairs' ratios (goal <= %.2f): %s\n", ratio, kGoal,
                verdict(ratio <= kGoal));
    std::printf(
        "    floor: a plain Qt program reading the same file through a 64 KiB buffer into the "
        "same empty table built in new memory, its main window with the same menus, a tool bar "
        "of the same six pictures and a plain list of the same size and 7 columns holding the "
        "same 50 rows, each text cut to what can show as it starts; started and ended the same "
        "way\n");
    std::printf("  memory %+.1f MB (goal <= %+.0f MB): %s\n", moreMb, kGoalMoreMb,
                verdict(moreMb <= kGoalMoreMb));
    std::printf("    floor: the plain program's peak RSS\n");
    return 0;
}
