#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/scopedoverride.h"
#include "store/folderclaim.h"
#include "store/makroformat.h"
#include "store/makrotable.h"

namespace korvo::store {

inline constexpr const char* kMakroFileName = "Makro.dat";
// The original of a damaged or unreadable "Makro.dat" is kept beside it under its name plus
// this suffix, then ".1", ".2", ... for further distinct originals.
inline constexpr const char* kDamagedCopySuffix = ".defekt";

// folder + "/Makro.dat"; "" without a folder, so that no save falls back to the root folder.
std::string MakroFilePath(const MakroTable& table);

// How the saves of a run may write "Makro.dat", and why: decided once by the load, from what it
// found and from the claim.
enum class SaveWay {
    Replace,  // a temporary file beside it, renamed into its place
    InPlace,  // the file itself rewritten: not atomic
    None,     // not at all
};
enum class SaveReason {
    Replaceable,         // Replace
    FolderRefusesFiles,  // InPlace: the folder takes no new file from this user
    RenameRefused,       // InPlace: a sticky folder keeps this user from replacing the file
    Unclaimed,           // None: a second program could save over this one's changes
    ForeignLink,         // None: "Makro.dat" leads through another user's link
    NotAFile,            // None: something else lies in its place
    NoFolder,            // None: the folder of "Makro.dat" cannot be reached
    ReadOnly,            // None: the file may not be written
    CannotCreate,        // None: there is no file, and the folder refuses a new one
    OtherNames,          // None: it could only be rewritten in place, and has other names
    OriginalNotKept,     // None: a damaged original that cannot be kept first
};
struct SaveDecision {
    SaveWay way = SaveWay::None;
    SaveReason reason = SaveReason::NoFolder;
};

// What a load found that the saves of the same run must honour. The load returns it, and each
// save takes it and updates it.
struct MakroFileState {
    LoadResult loaded = LoadResult::Missing;
    // What lies there in place of a file, for NotAFile.
    enum class Kind { File, Folder, Fifo, Socket, Device };
    Kind kind = Kind::File;
    SaveDecision save;
    // Where the load kept the original of a damaged or unreadable file; "" if it did not.
    std::string keptAs;
    // The folder in which the first save will keep the original before it writes the file,
    // where the load could not keep it at once but a save can; "" otherwise.
    std::string keepsBeforeSaveIn;

    // The original that the load could not keep (or must still copy): a save keeps it before it
    // writes the file, and fails while it cannot.
    struct FileId {
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
    };
    std::optional<FileId> owed;
};

// Reads "Makro.dat" into a freshly constructed table, and decides how the saves of the run may
// write it, with `claim` the program's claim on it. Symbolic links are followed only where they
// belong to the user the program runs as or to root; otherwise the file is refused and left
// alone. The original of a damaged or unreadable file is kept beside it by a hard link at once
// where a save will replace the file; a copy, if one is needed, is left to the first save.
MakroFileState LoadTable(MakroTable& table, const std::string& path, ClaimResult claim);
// A load whose caller holds the claim.
MakroFileState LoadTable(MakroTable& table, const std::string& path);

// The folder in which the file at `path` really lies, its symbolic links followed under the
// rule of LoadTable (the file itself need not exist): an O_PATH descriptor that the caller
// closes, or -1 where the way fails or is refused.
int OpenRealFolder(const std::string& path);

// Writes the whole table the way the load decided; a symbolic link "Makro.dat" is written
// through to its target, under the rule of LoadTable. Replace leaves the previous file whole
// unless the new one is complete on disk; where the temporary file or the rename is refused
// (EACCES, EPERM), the save falls back to the save in place. A save in place reserves the room
// first and never writes a file that has other names (a kept original, a folder elsewhere). An
// original that the load could not keep is kept first.
// false: the file could not be written or the original not kept (the caller shows the message).
bool SaveTable(const MakroTable& table, const std::string& path, MakroFileState& state);
// A save in a run that loaded nothing, by a caller that holds the claim: decided on the spot.
bool SaveTable(const MakroTable& table, const std::string& path);

// Test seam: sees each temporary file that a save makes (the new table, or a copy of an
// original), once it is created and once it is complete, before it takes its place.
enum class TempFileStage { Created, Complete };
enum class TempFileKind { Table, Copy };
using TempFileProbe =
    std::function<void(const std::string& path, TempFileKind kind, TempFileStage stage)>;
class ScopedTempFileProbe : public base::ScopedOverride<TempFileProbe> {
public:
    explicit ScopedTempFileProbe(TempFileProbe probe);
};

}  // namespace korvo::store
