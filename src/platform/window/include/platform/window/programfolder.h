#pragma once

#include <optional>
#include <string>

#include "base/scopedoverride.h"

namespace korvo::window {

// The folder of the running executable without a trailing separator, whatever the working
// folder; empty when it cannot be found.
std::string ProgramFolder();

// Test seam: the folder that ProgramFolder gives while the object lives.
class ScopedProgramFolder : public base::ScopedOverride<std::optional<std::string>> {
public:
    explicit ScopedProgramFolder(std::string folder);
};

}  // namespace korvo::window
