#pragma once

#include <optional>
#include <string>

#include "base/scopedoverride.h"

namespace korvo::window {

// The folder of the running executable without a trailing separator, whatever the working
// folder: where /proc/self/exe leads, or else where the path the program was executed by led at
// start-up; empty when neither tells it.
std::string ProgramFolder();

// The folder of the executable file that `executed` names, as the path given to the system's
// exec call names it: a relative path from the working folder; empty when it names no
// executable file.
std::string FolderOfExecutedPath(const char* executed);
// Keeps FolderOfExecutedPath of the path that this process was really executed by (not argv[0],
// which whoever starts the program chooses freely) for ProgramFolder; the application does it
// at start-up, before anything can change the working folder.
void NoteExecutedPath();
// The same with another path, for tests.
void NoteExecutedPath(const char* executed);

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
