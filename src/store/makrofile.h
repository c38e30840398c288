#pragma once

#include <string>

#include "makrotable.h"

namespace korvo::store {

inline constexpr const char* kMakroFileName = "Makro.dat";
// A damaged "Makro.dat" is kept under its name plus this suffix before anything overwrites it.
inline constexpr const char* kDamagedCopySuffix = ".defekt";

// folder + "/Makro.dat"
std::string MakroFilePath(const MakroTable& table);

enum class LoadResult {
    Loaded,   // the whole file was read
    Missing,  // no file, not readable, or empty: the table keeps its constructed state
    Damaged,  // the file breaks the format; the table holds what came before the damage
};

// Reads "Makro.dat" into a freshly constructed table. A damaged file is also copied to
// path + kDamagedCopySuffix.
LoadResult LoadTable(MakroTable& table, const std::string& path);
LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size);

// Writes the whole table. The previous file stays whole unless the new one is complete on disk.
// false: the file could not be written (the caller shows the message).
bool SaveTable(const MakroTable& table, const std::string& path);
std::string SerializeTable(const MakroTable& table);

}  // namespace korvo::store
