#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/makrotable.h"

namespace korvo::uitest {

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// One action: house code and address as typed, the comment in UTF-8.
store::MakroAction SampleAction(std::uint32_t house, std::uint32_t address, std::uint8_t command,
                                std::uint8_t timeByte, const char* utf8Comment);

// Five macros of all kinds, names with umlauts.
store::MakroTable SampleTable();
// n macros named "Makro 1" ... with one action each.
store::MakroTable NumberedTable(int n);
void WriteTable(const store::MakroTable& table, const std::string& folder);
std::string ReadFile(const std::string& path);

}  // namespace korvo::uitest
