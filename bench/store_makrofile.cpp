// Load and save of a worst-case "Makro.dat" (50 macros of 50 actions, 255-byte texts), each as a
// ratio to the floor of the same bytes moved by one read, or one write plus the same flush and
// rename, measured in the same run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
    const int loads = argc > 1 ? std::atoi(argv[1]) : 300;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 40;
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
    std::printf("file size         %zu bytes\n", bytes.size());
    std::printf("load  %9.1f us  floor %9.1f us  ratio %.2f (goal <= 1.5)\n", l * 1e6, lf * 1e6,
                l / lf);
    std::printf("save  %9.1f us  floor %9.1f us  ratio %.2f (goal <= 1.5)\n", s * 1e6, sf * 1e6,
                s / sf);
    return 0;
}
