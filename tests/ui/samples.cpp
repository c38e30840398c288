/*
 * Builds macro tables for the UI tests and writes them as "Makro.dat" into temporary folders.
 * TempFolder makes a new, uniquely named folder under the system's temporary folder and removes it
 * with everything in it when destroyed. The local Macro helper turns UTF-8 names into CP1252 and
 * typed digits into the stored form, then gives the macro generated actions through SampleAction.
 * SampleTable and NumberedTable fill the table, WriteTable saves a copy of it into a given folder,
 * and ReadFile returns a file's raw bytes for comparison.
 */
#include "samples.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/cp1252.h"
#include "store/codecs.h"
#include "store/makrofile.h"

namespace korvo::uitest {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvo-ui-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer; on
    // failure the constructor throws instead of keeping a path that was never created.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

namespace {

store::Makro Macro(const char* utf8Name, std::uint32_t house, std::uint32_t address,
                   std::uint8_t command, std::uint8_t flags, std::uint16_t time, std::uint8_t input,
                   int actions) {
    store::Makro m;
    m.name = base::Utf8ToCp1252(utf8Name);
    m.houseCode = store::EncodeDigits(house, 8);
    m.address = store::EncodeDigits(address, 4);
    m.command = command;
    m.flags = flags;
    m.time = time;
    m.input = input;
    m.actionCount = actions;
    // Action a gets address 1111 + a % 4 and command a % 30, so action 5 has address 1112 and
    // command 5.
    for (int a = 0; a < actions; ++a) {
        m.actions[a] =
            SampleAction(12341234, 1111 + static_cast<std::uint32_t>(a % 4),
                         static_cast<std::uint8_t>(a % 30), store::kNoTime, "Aktion für Küche");
    }
    return m;
}

}  // namespace

store::MakroAction SampleAction(std::uint32_t house, std::uint32_t address, std::uint8_t command,
                                std::uint8_t timeByte, const char* utf8Comment) {
    store::MakroAction action;
    action.houseCode = store::EncodeDigits(house, 8);
    // The address is narrowed to one byte after encoding its four digits.
    action.address = static_cast<std::uint8_t>(store::EncodeDigits(address, 4));
    action.command = command;
    action.timeByte = timeByte;
    action.comment = base::Utf8ToCp1252(utf8Comment);
    return action;
}

store::MakroTable SampleTable() {
    store::MakroTable table;
    table.houseCode = 12341234;
    table.macros[0] = Macro("Licht Flur ein", 12341234, 1111, 17, 0, store::kUnscheduled, 2, 2);
    table.macros[1] =
        Macro("Rollläden schließen", 0, 0, store::kNoTriggerCommand, 0x3E, 0x1600, 0, 3);
    table.macros[2] =
        Macro("Heizung Büro (Wochenende)", 0, 0, store::kNoTriggerCommand, 0x41, 0x0905, 0, 1);
    table.macros[3] = Macro("Gartenbewässerung", 43214321, 2222, 3, 0x80, 0x000F, 0, 4);
    table.macros[4] = Macro("Alarm Außentür", 11112222, 4321, 0, 0, store::kUnscheduled, 6, 1);
    // Only the first count slots hold macros; the table is filled slot by slot above.
    table.count = 5;
    return table;
}

store::MakroTable NumberedTable(int n) {
    store::MakroTable table;
    table.houseCode = 12341234;
    for (int i = 0; i < n; ++i) {
        table.macros[i] = Macro(("Makro " + std::to_string(i + 1)).c_str(), 12341234, 1111, 1, 0,
                                store::kUnscheduled, 0, 1);
    }
    table.count = n;
    return table;
}

void WriteTable(const store::MakroTable& table, const std::string& folder) {
    // The folder is set on a copy, so the caller's table is left as it was, and MakroFilePath
    // builds the target from that folder.
    store::MakroTable copy = table;
    copy.folder = folder;
    if (!store::SaveTable(copy, store::MakroFilePath(copy)))
        throw std::runtime_error("cannot write Makro.dat");
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes exactly as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace korvo::uitest
