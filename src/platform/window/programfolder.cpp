#include "platform/window/programfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace korvo::window {

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> folder;
    return folder;
}

std::string& ExeLink() {
    static std::string link = "/proc/self/exe";
    return link;
}

std::string& StartFolder() {
    static std::string folder;
    return folder;
}

std::string FolderOfExecutable(const std::string& candidate) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(candidate, error);
    struct stat st;
    if (error || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(file.c_str(), X_OK) != 0)
        return {};
    return file.parent_path().string();
}
}  // namespace

std::string ProgramFolder() {
    if (Override()) return *Override();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(ExeLink(), error);
    // Without /proc the path of the start is all that tells where the program lies.
    if (error) return StartFolder();
    return exe.parent_path().string();
}

std::string FolderOfStartPath(const char* argv0) {
    if (!argv0 || !*argv0) return {};
    const std::string_view start(argv0);
    if (start.find('/') != std::string_view::npos) return FolderOfExecutable(argv0);
    // A bare name was looked up along PATH, as the shell and execvp do; an empty entry is the
    // working folder.
    const char* path = std::getenv("PATH");
    if (!path) return {};
    const std::string_view entries(path);
    for (std::size_t begin = 0; begin <= entries.size();) {
        const std::size_t end = std::min(entries.find(':', begin), entries.size());
        const std::string_view entry = entries.substr(begin, end - begin);
        std::string folder = FolderOfExecutable(
            (entry.empty() ? std::string(".") : std::string(entry)) + "/" + std::string(start));
        if (!folder.empty()) return folder;
        begin = end + 1;
    }
    return {};
}

void NoteStartPath(const char* argv0) { StartFolder() = FolderOfStartPath(argv0); }

ScopedProgramFolder::ScopedProgramFolder(std::string folder)
    : ScopedOverride(Override(), std::move(folder)) {}

ScopedExeLink::ScopedExeLink(std::string link) : ScopedOverride(ExeLink(), std::move(link)) {}

}  // namespace korvo::window
