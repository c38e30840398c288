#pragma once

#include <string>

#include "store/makrotable.h"

namespace korvo::store {

inline constexpr const char* kMakroFileName = "Makro.dat";
// The original of a damaged "Makro.dat" is kept beside it under its name plus this suffix,
// then ".1", ".2", ... for further distinct originals.
inline constexpr const char* kDamagedCopySuffix = ".defekt";

// folder + "/Makro.dat"
std::string MakroFilePath(const MakroTable& table);

enum class LoadResult {
    Loaded,   // the whole file was read
    Missing,  // no file, no regular file, not readable, or empty: the table keeps its constructed
              // state
    Damaged,  // the file breaks the format; the table holds the complete records before the damage
};

// Reads "Makro.dat" into a freshly constructed table. The original of a damaged file is kept
// beside it at once; `keptAs` receives the kept file's path, or "" when it could not be kept.
// An original left unkept, or one that exists but cannot be read, is kept by the next save.
LoadResult LoadTable(MakroTable& table, const std::string& path, std::string* keptAs = nullptr);
LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size);

// Writes the whole table; a symbolic link "Makro.dat" is written through to its target. The
// previous file stays whole unless the new one is complete on disk, and an original that
// LoadTable left unkept is kept first.
// false: the file could not be written or the original not kept (the caller shows the message).
bool SaveTable(const MakroTable& table, const std::string& path);
std::string SerializeTable(const MakroTable& table);

}  // namespace korvo::store
