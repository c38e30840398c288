/*
 * Finds the folder of the running executable. A folder set by ScopedProgramFolder comes first;
 * otherwise the parent of the exe link's target is used, that link being /proc/self/exe unless
 * ScopedExeLink names another. When the link cannot be read, the folder noted by NoteExecutedPath
 * is returned, and it stays empty until that call runs.
 */
#include "platform/window/programfolder.h"

#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

std::string& ExecutedFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    if (Override()) return *Override();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(ExeLink(), error);
    // Without /proc the executed path is all that tells where the program lies.
    if (error) return ExecutedFolder();
    return exe.parent_path().string();
}

std::string FolderOfExecutedPath(const char* executed) {
    if (!executed || !*executed) return {};
    std::error_code error;
    // canonical resolves relative parts and links and fails for a file that does not exist.
    const std::filesystem::path file = std::filesystem::canonical(executed, error);
    struct stat st;
    // Only a regular file that may be executed counts; a folder or a file without execute
    // permission gives an empty folder.
    if (error || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(file.c_str(), X_OK) != 0)
        return {};
    return file.parent_path().string();
}

// getauxval gives 0 when the entry is absent, which arrives here as a null pointer and so as an
// empty folder.
void NoteExecutedPath() { NoteExecutedPath(reinterpret_cast<const char*>(::getauxval(AT_EXECFN))); }

void NoteExecutedPath(const char* executed) { ExecutedFolder() = FolderOfExecutedPath(executed); }

ScopedProgramFolder::ScopedProgramFolder(std::string folder)
    : ScopedOverride(Override(), std::move(folder)) {}

ScopedExeLink::ScopedExeLink(std::string link) : ScopedOverride(ExeLink(), std::move(link)) {}

}  // namespace korvo::window
