// Load and save of a worst-case "Makro.dat" (50 macros of 50 actions, 255-byte texts), each as a
// ratio to a floor measured in the same run: the first load as the program meets it, once in a
// fresh process, against building the same empty table in new memory and reading the same bytes
// through a small buffer in a fresh process; then repeated loads (no goal: the program loads
// once) and saves in this process against one read, or one write plus the same flush and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/makrofile.h"

namespace {

using Clock = std::chrono::steady_clock;
using korvo::store::MakroTable;

std::unique_ptr<MakroTable> WorstCase() {
    auto t = std::make_unique<MakroTable>();
    t->count = 50;
    for (int i = 0; i < 50; ++i) {
        auto& m = t->macros[i];
        m.name.assign(255, static_cast<char>('a' + i % 26));
        m.command = 17;
        m.flags = 0x3E;
        m.time = 0x1600;
        m.actionCount = 50;
        for (auto& a : m.actions) {
            a.houseCode = 0x1B1B;
            a.command = 5;
            a.timeByte = 0x23;
            a.comment.assign(255, '\xFC');
        }
    }
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_makrofile: %s failed\n", what);
        std::exit(1);
    }
}

long long Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Keeps the compiler from dropping work whose result nothing reads.
void Keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

constexpr const char* kChildMode = "--fresh";
constexpr std::size_t kFloorChunk = 64 * 1024;

// One measurement in this fresh process, printed in nanoseconds: "load" builds the table in new
// memory and loads the file into it, as the program does once at start-up; "table" only builds
// the empty table; "read" (the floor) builds it too, as every reader must, and reads the file's
// bytes through a small buffer.
int FreshChild(const std::string& what, const std::string& path) {
    static char chunk[kFloorChunk];
    long long start = 0, end = 0;
    if (what == "load") {
        start = Monotonic();
        auto table = std::make_unique<MakroTable>();
        const bool ok =
            korvo::store::LoadTable(*table, path).loaded == korvo::store::LoadResult::Loaded;
        end = Monotonic();
        Keep(table.get());
        if (!ok) return 1;
    } else if (what == "table") {
        start = Monotonic();
        auto table = std::make_unique<MakroTable>();
        Keep(table.get());
        end = Monotonic();
    } else if (what == "read") {
        start = Monotonic();
        auto table = std::make_unique<MakroTable>();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 1;
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0) Keep(chunk);
        ::close(fd);
        end = Monotonic();
        Keep(table.get());
        if (n < 0) return 1;
    } else {
        return 2;
    }
    std::printf("%lld\n", end - start);
    return 0;
}

// Runs this program once more as a fresh process for one measurement; its figure in seconds.
double InFreshProcess(const char* what, const std::string& path) {
    static const char* const kSelf = "/proc/self/exe";
    int out[2];
    Require(::pipe(out) == 0, "pipe");
    const pid_t pid = ::fork();
    Require(pid >= 0, "fork");
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(kSelf, kSelf, kChildMode, what, path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    Require(::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                !text.empty(),
            what);
    return std::atof(text.c_str()) / 1e9;
}

struct FreshFigures {
    double load, read, table, ratio;
};

// Alternating pairs of fresh processes, so that neither side gains from drift or order; the
// ratio is the median of the pairs' ratios.
FreshFigures FreshLoads(const std::string& path, int pairs) {
    std::vector<double> load, read, table, ratios;
    for (int i = 0; i < pairs + 1; ++i) {
        double l = 0, r = 0;
        if (i % 2 == 0) {
            l = InFreshProcess("load", path);
            r = InFreshProcess("read", path);
        } else {
            r = InFreshProcess("read", path);
            l = InFreshProcess("load", path);
        }
        const double t = InFreshProcess("table", path);
        if (i == 0) continue;  // warm-up
        load.push_back(l);
        read.push_back(r);
        table.push_back(t);
        ratios.push_back(l / r);
    }
    return {Median(load), Median(read), Median(table), Median(ratios)};
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildMode) == 0) return FreshChild(argv[2], argv[3]);
    const int loads = argc > 1 ? std::atoi(argv[1]) : 300;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 40;
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 101;
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-makro-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    const std::string folder = pattern;
    const std::string path = folder + "/Makro.dat";
    const std::string floorPath = folder + "/floor.dat";
    const std::string floorTemp = folder + "/floor.tmp";

    const auto table = WorstCase();
    const std::string bytes = korvo::store::SerializeTable(*table);
    Require(korvo::store::SaveTable(*table, path), "save");
    std::vector<char> buffer(bytes.size());
    const FreshFigures fresh = FreshLoads(path, pairs);

    std::vector<double> load, loadFloor, save, saveFloor;
    for (int i = 0; i < loads; ++i) {
        auto fresh = std::make_unique<MakroTable>();
        load.push_back(Seconds([&] {
            Require(
                korvo::store::LoadTable(*fresh, path).loaded == korvo::store::LoadResult::Loaded,
                "load");
        }));
        loadFloor.push_back(Seconds([&] {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            Require(::read(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size()),
                    "read");
            ::close(fd);
        }));
    }
    for (int i = 0; i < saves; ++i) {
        save.push_back(Seconds([&] { Require(korvo::store::SaveTable(*table, path), "save"); }));
        saveFloor.push_back(Seconds([&] {
            const int fd =
                ::open(floorTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
                    "write");
            ::fsync(fd);
            ::close(fd);
            Require(::rename(floorTemp.c_str(), floorPath.c_str()) == 0, "rename");
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
        }));
    }
    std::filesystem::remove_all(folder);

    const double l = Median(load), lf = Median(loadFloor), s = Median(save), sf = Median(saveFloor);
    constexpr double kGoal = 1.5;
    std::printf("\"Makro.dat\", 50 macros x 50 actions, 255-byte texts: %zu bytes\n", bytes.size());
    std::printf("first load    %8.1f us  floor %8.1f us  ratio %.2f (goal <= %.1f): %s\n",
                fresh.load * 1e6, fresh.read * 1e6, fresh.ratio, kGoal,
                Verdict(fresh.ratio, kGoal));
    std::printf(
        "  floor: the same empty table built in new memory and the same file read through a "
        "%zu KiB buffer; each in a fresh process, median of %d alternating pairs\n",
        kFloorChunk / 1024, pairs);
    std::printf("  of each, the empty table built in new memory: %.1f us (fresh process)\n",
                fresh.table * 1e6);
    // The program loads once, at start-up: a repeated load is shown, not judged.
    std::printf("repeated load %8.1f us  floor %8.1f us  ratio %.2f (no goal: users load once)\n",
                l * 1e6, lf * 1e6, l / lf);
    std::printf("  floor: one read of the whole file into a buffer in use, median of %d\n", loads);
    std::printf("save          %8.1f us  floor %8.1f us  ratio %.2f (goal <= %.1f): %s\n", s * 1e6,
                sf * 1e6, s / sf, kGoal, Verdict(s / sf, kGoal));
    std::printf(
        "  floor: one write of the same bytes, fsync, rename and fsync of the folder, "
        "median of %d\n",
        saves);
    return 0;
}
