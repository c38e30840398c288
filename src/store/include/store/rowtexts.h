#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/makro.h"

namespace korvo::store {

struct ListColumn {
    const char* header;  // code page 1252
    int width;           // pixels
};

inline constexpr std::array<ListColumn, 7> kMacroColumns{{
    {"Makroname", 255},
    {"Hauscode", 65},
    {"Adresse", 60},
    {"Befehl", 190},
    {"Eingang", 65},
    {"zeitgesteuert", 147},
    {"Startzeit", 60},
}};

// The columns of a macro's action list and the cells of one action's row.
inline constexpr std::array<ListColumn, 5> kActionColumns{{
    {"Hauscode", 65},
    {"Adresse", 55},
    {"Befehl", 185},
    {"Zeit", 55},
    {"Kommentar", 214},
}};
std::array<std::string, 5> ActionRowTexts(const MakroAction& action);

std::string FormatWeekdays(std::uint8_t flags);

// The seven cell texts of a macro row, code page 1252.
std::array<std::string, 7> MacroRowTexts(std::string_view name, std::uint16_t houseCode,
                                         std::uint8_t address, std::uint8_t command,
                                         std::uint8_t input, std::uint8_t flags,
                                         std::uint16_t time);
std::array<std::string, 7> MacroRowTexts(const Makro& macro);

}  // namespace korvo::store
