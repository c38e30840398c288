#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "store/makrotable.h"

namespace korvo::store {

// The largest file the writer makes: 50 macros of 50 actions, every text 255 bytes. Nothing
// that a reader takes lies behind it.
inline constexpr std::size_t kMaxMakroFileSize =
    8 + kMaxMacros * (13 + FixedText::kCapacity + kMaxActions * (6 + FixedText::kCapacity));

enum class LoadResult {
    Loaded,   // the whole file was read
    Missing,  // no file, or an empty one: the table keeps its constructed state
    Damaged,  // the file breaks the format; the table holds the complete records before the damage
    Unreadable,  // a file is there but could not be read; the table keeps its constructed state
    Refused,     // "Makro.dat" leads through a symbolic link of another user: left alone, the
                 // table keeps its constructed state
    NotAFile,    // "Makro.dat" is a folder, a FIFO, a socket or a device: left alone, likewise
};

// The byte format of "Makro.dat". The reader gives Loaded, Missing (no bytes) or Damaged.
LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size);

// Fills `into` with up to `size` further bytes of the file: how many, 0 at its end, or -1 on a
// read error.
using ByteSource = std::function<long(unsigned char* into, std::size_t size)>;
// The same reader over a file read as it goes, through a small buffer. It also gives
// Unreadable on a read error, after which the table is as it was constructed.
LoadResult LoadTableFromStream(MakroTable& table, const ByteSource& source);
std::string SerializeTable(const MakroTable& table);

}  // namespace korvo::store
