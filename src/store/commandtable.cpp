/*
 * Fills the one lookup table of command names and radio codes, time basis names and codes, and
 * factor names and codes. It also derives the reverse map from a radio code to a command index.
 */
#include "store/commandtable.h"

namespace korvo::store {

// basisText runs in the doubling steps that the high nibble of a time byte stands for.
CommandTable::CommandTable()
    : cmdText{"Aus",
              "Ein (auf Helligkeitsstufe 1)",
              "Ein (auf Helligkeitsstufe 2)",
              "Ein (auf Helligkeitsstufe 3)",
              "Ein (auf Helligkeitsstufe 4)",
              "Ein (auf Helligkeitsstufe 5)",
              "Ein (auf Helligkeitsstufe 6)",
              "Ein (auf Helligkeitsstufe 7)",
              "Ein (auf Helligkeitsstufe 8)",
              "Ein (auf Helligkeitsstufe 9)",
              "Ein (auf Helligkeitsstufe 10)",
              "Ein (auf Helligkeitsstufe 11)",
              "Ein (auf Helligkeitsstufe 12)",
              "Ein (auf Helligkeitsstufe 13)",
              "Ein (auf Helligkeitsstufe 14)",
              "Ein (auf Helligkeitsstufe 15)",
              "Ein (auf Helligkeitsstufe 16)",
              "Ein (auf alte Helligkeitsstufe)",
              "Toggeln (Aus <-> alter Zustand)",
              "Dim up",
              "Dim down",
              "Dim up and down",
              "Aktor-Timer programmieren",
              "Aus f\xFCr -> alter Zustand",  // code page 1252 u-umlaut
              "Ein (100 %) -> Aus",
              "Ein (alte Stufe) -> Aus",
              "Rampenzeit (up) programmieren",
              "Rampenzeit (down) programmieren",
              "Ein (100 %) -> alter Zustand",
              "Ein (alte Stufe)->alter Zustand",
              "nicht verwendet"},
      cmdCode{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
              0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13,
              0x14, 0x15, 0x16, 0x18, 0x19, 0x1A, 0x1C, 0x1D, 0x1E, 0x1F},
      basisText{"0.25 s", "0.5 s", "1 s",   "2 s",   "4 s",   "8 s",   "16 s",
                "32 s",   "64 s",  "128 s", "256 s", "512 s", "1024 s"},
      codeToIndex{},
      basisCode{},
      factorText{"aus", "1",  "2",  "3",  "4",  "5",  "6",  "7",     "8",
                 "9",   "10", "11", "12", "13", "14", "15", "endlos"},
      factorCode{} {
    // The code list holds one value fewer than the texts; its last slot, for "nicht verwendet", is
    // set here.
    cmdCode.back() = kNoTriggerCode;
    // Codes that no command uses, such as 0x17 and 0x1B, keep kNoCommand after the loop below.
    codeToIndex.fill(kNoCommand);
    // Index 30 ("nicht verwendet") is no radio command and has no reverse entry.
    for (std::uint8_t i = 0; i < kRadioCommands; ++i) codeToIndex[cmdCode[i]] = i;
    // A basis is the high nibble of a time byte, a factor its low nibble.
    for (int b = 0; b < kBases; ++b) basisCode[b] = TimeByte(b, 0);
    // Positions match factorText: 0 "aus" is kNoTime, 1 to 15 are their own low nibble, and 16
    // "endlos" is kEndless. With basis 3 giving 0x30 above, factor 2 makes the byte 0x32.
    factorCode.front() = kNoTime;
    for (int f = 1; f <= kMaxFactor; ++f) factorCode[f] = static_cast<std::uint8_t>(f);
    factorCode.back() = kEndless;
}

}  // namespace korvo::store
