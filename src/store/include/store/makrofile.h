#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/scopedoverride.h"
#include "store/makroformat.h"
#include "store/makrotable.h"

namespace korvo::store {

inline constexpr const char* kMakroFileName = "Makro.dat";
// The original of a damaged or unreadable "Makro.dat" is kept beside it under its name plus
// this suffix, then ".1", ".2", ... for further distinct originals.
inline constexpr const char* kDamagedCopySuffix = ".defekt";

// folder + "/Makro.dat"; "" without a folder, so that no save falls back to the root folder.
std::string MakroFilePath(const MakroTable& table);

// What a load found that the saves of the same run must honour. The load returns it, and each
// save takes it and updates it.
struct MakroFileState {
    LoadResult loaded = LoadResult::Missing;
    // What lies there in place of a file, for NotAFile.
    enum class Kind { File, Folder, Fifo, Socket, Device };
    Kind kind = Kind::File;
    // No claim on the file could be had (see FolderClaim): a second program could save over
    // this one's changes, so no save is made.
    bool unclaimed = false;
    // Where the load kept the original of a damaged or unreadable file; "" if it did not.
    std::string keptAs;
    // The folder in which the first save will keep the original before it replaces it, where
    // the load could not keep it at once but a save can; "" otherwise.
    std::string keepsBeforeSaveIn;

    // The original that the load could not keep (or must still copy): a save keeps it before it
    // replaces it, and fails while it cannot.
    struct FileId {
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
    };
    std::optional<FileId> owed;
};

// Reads "Makro.dat" into a freshly constructed table. Symbolic links are followed only where
// they belong to the user the program runs as or to root; otherwise the file is refused and
// left alone. The original of a damaged or unreadable file is kept beside it by a hard link at
// once where it can be; a copy, if one is needed, is left to the first save.
MakroFileState LoadTable(MakroTable& table, const std::string& path);

// The folder in which the file at `path` really lies, its symbolic links followed under the
// rule of LoadTable (the file itself need not exist): an O_PATH descriptor that the caller
// closes, or -1 where the way fails or is refused.
int OpenRealFolder(const std::string& path);

// Writes the whole table; a symbolic link "Makro.dat" is written through to its target, under
// the rule of LoadTable. The previous file stays whole unless the new one is complete on disk,
// and an original that the load could not keep is kept first. A refused file is never written.
// Where the folder takes no new file but the file may be written, the file is rewritten in
// place, which is not atomic: its room is reserved first, and no original owed a copy is
// rewritten so.
// false: the file could not be written or the original not kept (the caller shows the message).
bool SaveTable(const MakroTable& table, const std::string& path, MakroFileState& state);
// A save in a run that loaded nothing: no original is owed.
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
