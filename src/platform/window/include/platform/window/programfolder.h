#pragma once

#include <optional>
#include <string>

#include "base/scopedoverride.h"

namespace korvo::window {

// The folder of the running executable without a trailing separator, whatever the working
// folder: where /proc/self/exe leads, or else where the path the program was started by led at
// start-up; empty when neither tells it.
std::string ProgramFolder();

// The folder of the executable that `argv0` names as the system found it: a path with a slash
// against the working folder, a bare name along PATH; empty when it names no executable file.
std::string FolderOfStartPath(const char* argv0);
// Keeps FolderOfStartPath(argv0) for ProgramFolder; the application does it at start-up, before
// anything can change the working folder.
void NoteStartPath(const char* argv0);

// Test seam: the folder that ProgramFolder gives while the object lives.
class ScopedProgramFolder : public base::ScopedOverride<std::optional<std::string>> {
public:
    explicit ScopedProgramFolder(std::string folder);
};

// Test seam: the link that names the running executable, in place of /proc/self/exe.
class ScopedExeLink : public base::ScopedOverride<std::string> {
public:
    explicit ScopedExeLink(std::string link);
};

}  // namespace korvo::window
