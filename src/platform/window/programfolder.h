#pragma once

#include <string>

namespace korvo::window {

// The folder of the running executable without a trailing separator, whatever the working
// folder; empty when it cannot be found.
std::string ProgramFolder();

// Test seam: the folder that ProgramFolder gives while the object lives.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(std::string folder);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    std::string previous_;
    bool hadPrevious_;
};

}  // namespace korvo::window
