#include "platform/window/programfolder.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace korvo::window {

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> folder;
    return folder;
}
}  // namespace

std::string ProgramFolder() {
    if (Override()) return *Override();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().string();
}

ScopedProgramFolder::ScopedProgramFolder(std::string folder)
    : ScopedOverride(Override(), std::move(folder)) {}

}  // namespace korvo::window
