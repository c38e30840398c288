#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The cases of the action dialog's time controls: a user's picks in the command, factor and
// basis boxes, what the three time controls then show, and the time byte that "OK" stores. The
// store's tests run them against the time functions, the dialog's tests through the real boxes.
namespace korvo::testsupport::timecases {

// The stored actions that a case opens, in the order of the dialog tests' macro, so that an
// index names the same action in both.
enum : int { kTimed, kRampTimed, kRampSofort, kEndless, kOff, kDimTimed, kRampNoTime, kActions };

struct StoredAction {
    std::uint8_t command;
    std::uint8_t timeByte;
};
inline constexpr StoredAction kStored[kActions] = {
    {5, 0x23},
    {26, 0x15},
    {27, 0x00},
    {17, 0x00},
    {0, 0xFF},
    {20, 0x23},
    // A ramp whose factor was never picked keeps no time.
    {27, 0xFF},
};

// The entries of the factor box: "aus" or not, "1" to "15", and the last entry.
inline std::vector<std::string> FactorList(bool aus, const char* last) {
    std::vector<std::string> list;
    if (aus) list.emplace_back("aus");
    for (int f = 1; f <= 15; ++f) list.push_back(std::to_string(f));
    list.emplace_back(last);
    return list;
}

// What the three time controls show; " " is blank. A blank basis means basis and "Zeit" are
// disabled, a blank factor that the factor box is disabled too; an empty factor that the box
// is enabled with no factor picked.
struct Shown {
    bool aus;
    const char* last;
    const char* factor;
    const char* basis;
    const char* zeit;
};

inline constexpr Shown kAusSofort{true, "sofort", "aus", " ", " "};
inline constexpr Shown kAusEndlos{true, "endlos", "aus", " ", " "};
inline constexpr Shown kDim{true, "endlos", " ", " ", " "};
inline constexpr Shown kRampPreset{false, "sofort", "1", "0.25 s", "0.25 s"};

// A pick in one of the combo boxes, as the user makes it: the box and the entry's index.
struct Step {
    enum Box { kCommand, kFactor, kBasis } box;
    int entry;
};
inline constexpr Step Cmd(int index) { return {Step::kCommand, index}; }
inline constexpr Step Factor(int entry) { return {Step::kFactor, entry}; }
inline constexpr Step Basis(int entry) { return {Step::kBasis, entry}; }

// A user's picks, the controls they leave, and what "OK" then stores.
struct TimeCase {
    const char* name;
    int action;  // -1: a new action
    std::vector<Step> steps;
    Shown shown;
    std::uint8_t stored;
    const char* column;  // the action list's "Zeit" cell
};

inline void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

// The name generator of the tables: the case's own name.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

inline const std::vector<TimeCase> kByCommandCases = {
    {"Aus", -1, {Cmd(0)}, kAusSofort, 0xFF, ""},
    {"Level1", -1, {Cmd(1)}, kAusSofort, 0xFF, ""},
    {"Level16", -1, {Cmd(16)}, kAusSofort, 0xFF, ""},
    {"OldLevel", -1, {Cmd(17)}, kAusEndlos, 0xFF, ""},
    {"Toggle", -1, {Cmd(18)}, kAusEndlos, 0xFF, ""},
    {"ActorTimer", -1, {Cmd(22)}, kAusEndlos, 0xFF, ""},
    {"OffForOldState", -1, {Cmd(23)}, kAusEndlos, 0xFF, ""},
    {"OnOldLevelOff", -1, {Cmd(25)}, kAusEndlos, 0xFF, ""},
    {"FullOldState", -1, {Cmd(28)}, kAusEndlos, 0xFF, ""},
    {"LastCommand", -1, {Cmd(29)}, kAusEndlos, 0xFF, ""},
    {"DimUp", -1, {Cmd(19)}, kDim, 0xFF, ""},
    {"DimDown", -1, {Cmd(20)}, kDim, 0xFF, ""},
    {"DimUpAndDown", -1, {Cmd(21)}, kDim, 0xFF, ""},
    {"DimKeepsTheLastEntry", -1, {Cmd(5), Cmd(19)}, {true, "sofort", " ", " ", " "}, 0xFF, ""},
    {"DimDropsAPickedTime",
     -1,
     {Cmd(5), Factor(3), Basis(2), Cmd(20)},
     {true, "sofort", " ", " ", " "},
     0xFF,
     ""},
    {"TimeLostUnderDimStaysLost",
     -1,
     {Cmd(5), Factor(3), Basis(2), Cmd(21), Cmd(5)},
     kAusSofort,
     0xFF,
     ""},
    {"TimeKeptByNextCommand",
     -1,
     {Cmd(5), Factor(3), Basis(2), Cmd(17)},
     {true, "endlos", "3", "1 s", "3.00 s"},
     0x23,
     "3.00 s"},
    {"RampUp", -1, {Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
    {"RampDown", -1, {Cmd(27)}, kRampPreset, 0x01, "0.25 s"},
    {"RampAfterEndless", -1, {Cmd(17), Factor(16), Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
    {"RampAfterRamp", -1, {Cmd(27), Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
    {"AusBackAfterRamp",
     -1,
     {Cmd(26), Cmd(5)},
     {true, "sofort", "1", "0.25 s", "0.25 s"},
     0x01,
     "0.25 s"},
    {"EndlosBackAfterRamp",
     -1,
     {Cmd(26), Cmd(17)},
     {true, "endlos", "1", "0.25 s", "0.25 s"},
     0x01,
     "0.25 s"},
    {"RampThenDimThenLevel", -1, {Cmd(26), Cmd(19), Cmd(5)}, kAusSofort, 0xFF, ""},
};

inline const std::vector<TimeCase> kFactorAndBasisCases = {
    {"ThreeTimesOneSecond",
     -1,
     {Cmd(5), Factor(3), Basis(2)},
     {true, "sofort", "3", "1 s", "3.00 s"},
     0x23,
     "3.00 s"},
    {"FifteenTimes1024Seconds",
     -1,
     {Cmd(5), Factor(15), Basis(12)},
     {true, "sofort", "15", "1024 s", "04:16:00"},
     0xCF,
     "04:16:00"},
    {"FirstFactorStartsAtAQuarter",
     -1,
     {Factor(5)},
     {true, "endlos", "5", "0.25 s", "1.25 s"},
     0x05,
     "1.25 s"},
    {"BasisAfterFactor",
     -1,
     {Factor(5), Basis(3)},
     {true, "endlos", "5", "2 s", "10.00 s"},
     0x35,
     "10.00 s"},
    {"FactorKeepsThePickedBasis",
     -1,
     {Factor(5), Basis(3), Factor(9)},
     {true, "endlos", "9", "2 s", "18.00 s"},
     0x39,
     "18.00 s"},
    {"AusClearsTheTime", -1, {Factor(5), Basis(3), Factor(0)}, kAusEndlos, 0xFF, ""},
    {"AfterAusStartsAtAQuarterAgain",
     -1,
     {Factor(5), Basis(3), Factor(0), Factor(7)},
     {true, "endlos", "7", "0.25 s", "1.75 s"},
     0x07,
     "1.75 s"},
    {"Sofort",
     -1,
     {Cmd(5), Factor(5), Basis(3), Factor(16)},
     {true, "sofort", "sofort", " ", " "},
     0x00,
     "0.00 s"},
    {"Endlos", -1, {Cmd(17), Factor(16)}, {true, "endlos", "endlos", " ", " "}, 0x00, "0.00 s"},
    {"EndlosWithoutACommandPick",
     -1,
     {Factor(16)},
     {true, "endlos", "endlos", " ", " "},
     0x00,
     "0.00 s"},
    {"AfterTheLastEntryStartsAtAQuarter",
     -1,
     {Cmd(5), Factor(4), Basis(5), Factor(16), Factor(2)},
     {true, "sofort", "2", "0.25 s", "0.50 s"},
     0x02,
     "0.50 s"},
    {"RampFirstEntryIsFactorOne", -1, {Cmd(26), Factor(3), Factor(0)}, kRampPreset, 0x01, "0.25 s"},
    {"RampFactor",
     -1,
     {Cmd(27), Factor(3)},
     {false, "sofort", "4", "0.25 s", "1.00 s"},
     0x04,
     "1.00 s"},
    {"RampFactorAndBasis",
     -1,
     {Cmd(26), Factor(2), Basis(2)},
     {false, "sofort", "3", "1 s", "3.00 s"},
     0x23,
     "3.00 s"},
    {"RampLastEntry",
     -1,
     {Cmd(26), Factor(15)},
     {false, "sofort", "sofort", " ", " "},
     0x00,
     "0.00 s"},
};

inline const std::vector<TimeCase> kStoredActionCases = {
    {"TimedOpensAsStored", kTimed, {}, {true, "sofort", "3", "1 s", "3.00 s"}, 0x23, "3.00 s"},
    {"TimedKeepsItsBasisForTheNextFactor",
     kTimed,
     {Factor(7)},
     {true, "sofort", "7", "1 s", "7.00 s"},
     0x27,
     "7.00 s"},
    {"RampTimeOpensAsStored",
     kRampTimed,
     {},
     {false, "sofort", "5", "0.5 s", "2.50 s"},
     0x15,
     "2.50 s"},
    {"RampTimeKeepsItsBasisForTheNextFactor",
     kRampTimed,
     {Factor(0)},
     {false, "sofort", "1", "0.5 s", "0.50 s"},
     0x11,
     "0.50 s"},
    {"RampStoredImmediateOpensAtSofort",
     kRampSofort,
     {},
     {false, "sofort", "sofort", " ", " "},
     0x00,
     "0.00 s"},
    {"EndlessOpensAtEndlos", kEndless, {}, {true, "endlos", "endlos", " ", " "}, 0x00, "0.00 s"},
    {"NoTimeOpensAtAus", kOff, {}, kAusSofort, 0xFF, ""},
    {"DimWithAStoredTimeStoresNone", kDimTimed, {}, kDim, 0xFF, ""},
    {"RampWithoutTimeOpensWithNoFactorPicked",
     kRampNoTime,
     {},
     {false, "sofort", "", " ", " "},
     0xFF,
     ""},
    {"RampWithoutTimeTakesAFactorFromAQuarter",
     kRampNoTime,
     {Factor(2)},
     {false, "sofort", "3", "0.25 s", "0.75 s"},
     0x03,
     "0.75 s"},
};

}  // namespace korvo::testsupport::timecases
