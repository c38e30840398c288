// The time controls of the action dialog: a user's picks, what the factor box, the basis box
// and "Zeit" show, and the time byte that "OK" stores.
#include "store/actiontime.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "store/commandtable.h"
#include "store/rowtexts.h"

namespace korvo::store {
namespace {

// The stored actions that a dialog opens: those of the dialog's tests, and bytes that the boxes
// cannot show, which only a damaged file holds.
enum : int {
    kTimed,
    kRampTimed,
    kRampSofort,
    kEndlessAction,
    kOff,
    kDimTimed,
    kRampNoTime,
    kNoFactor,
    kRampNoBasis,
    kActions
};

struct Stored {
    int command;
    std::uint8_t timeByte;
};
constexpr Stored kStored[kActions] = {
    {5, 0x23},
    {26, 0x15},
    {27, 0x00},
    {17, 0x00},
    {0, 0xFF},
    {20, 0x23},
    // A ramp whose factor was never picked keeps no time.
    {27, 0xFF},
    // Factor 0 of basis 1; basis 13.
    {5, 0x10},
    {26, 0xD1},
};

std::vector<std::string> FactorList(bool aus, const char* last) {
    std::vector<std::string> list;
    if (aus) list.emplace_back("aus");
    for (int f = 1; f <= 15; ++f) list.push_back(std::to_string(f));
    list.emplace_back(last);
    return list;
}

std::vector<std::string> Entries(const FactorEntries& factors) {
    std::vector<std::string> entries;
    for (int i = 0; i < factors.Count(); ++i) entries.emplace_back(factors.Text(i));
    return entries;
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

void ExpectShown(const ActionTime& time, const Shown& s) {
    static const CommandTable table;
    const TimeShown shown = time.Shown();
    const bool timed = std::string_view(s.basis) != " ";
    EXPECT_EQ(Entries(time.factors), FactorList(s.aus, s.last));
    const bool unpicked = std::string_view(s.factor).empty();
    EXPECT_EQ(shown.factor >= 0 ? time.factors.Text(shown.factor) : " ",
              std::string(unpicked ? " " : s.factor));
    EXPECT_EQ(shown.factor < 0, unpicked || std::string_view(s.factor) == " ");
    EXPECT_EQ(time.takesTime, std::string_view(s.factor) != " ") << "the factor box's state";
    EXPECT_EQ(shown.basis >= 0 ? table.basisText[shown.basis] : " ", std::string(s.basis));
    EXPECT_EQ(shown.basis >= 0, timed) << "the state of the basis box and of \"Zeit\"";
    EXPECT_EQ(time.TimeText(), s.zeit);
}

// A pick in one of the combo boxes, as the user makes it.
struct Step {
    enum { kCommand, kFactor, kBasis } box;
    int entry;
};
Step Cmd(int index) { return {Step::kCommand, index}; }
Step Factor(int entry) { return {Step::kFactor, entry}; }
Step Basis(int entry) { return {Step::kBasis, entry}; }

ActionTime Pick(ActionTime time, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.box) {
            case Step::kCommand: time = AfterCommand(time, s.entry); break;
            case Step::kFactor: time = AfterFactor(time, s.entry); break;
            case Step::kBasis: time = AfterBasis(time, s.entry); break;
        }
    }
    return time;
}

// A user's picks, the controls they leave, and what "OK" then stores.
struct TimeCase {
    const char* name;
    int action;  // -1: a new action
    std::vector<Step> steps;
    Shown shown;
    std::uint8_t stored;
    const char* column;  // the action list's "Zeit" cell
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeControls : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeControls, ShowTheTimeThatOkStores) {
    const TimeCase& c = GetParam();
    const ActionTime opened =
        c.action < 0 ? ActionTime{}
                     : OpenedActionTime(kStored[c.action].command, kStored[c.action].timeByte);
    const ActionTime time = Pick(opened, c.steps);
    ExpectShown(time, c.shown);
    EXPECT_EQ(time.timeByte, c.stored);
    MakroAction action;
    action.timeByte = time.timeByte;
    EXPECT_EQ(ActionRowTexts(action)[3], c.column);
}

std::string CaseName(const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; }

const Shown kAusSofort{true, "sofort", "aus", " ", " "};
const Shown kAusEndlos{true, "endlos", "aus", " ", " "};
const Shown kDim{true, "endlos", " ", " ", " "};
const Shown kRampPreset{false, "sofort", "1", "0.25 s", "0.25 s"};

INSTANTIATE_TEST_SUITE_P(
    ByCommand, TimeControls,
    ::testing::Values(
        TimeCase{"Aus", -1, {Cmd(0)}, kAusSofort, 0xFF, ""},
        TimeCase{"Level1", -1, {Cmd(1)}, kAusSofort, 0xFF, ""},
        TimeCase{"Level16", -1, {Cmd(16)}, kAusSofort, 0xFF, ""},
        TimeCase{"OldLevel", -1, {Cmd(17)}, kAusEndlos, 0xFF, ""},
        TimeCase{"Toggle", -1, {Cmd(18)}, kAusEndlos, 0xFF, ""},
        TimeCase{"ActorTimer", -1, {Cmd(22)}, kAusEndlos, 0xFF, ""},
        TimeCase{"OffForOldState", -1, {Cmd(23)}, kAusEndlos, 0xFF, ""},
        TimeCase{"OnOldLevelOff", -1, {Cmd(25)}, kAusEndlos, 0xFF, ""},
        TimeCase{"FullOldState", -1, {Cmd(28)}, kAusEndlos, 0xFF, ""},
        TimeCase{"LastCommand", -1, {Cmd(29)}, kAusEndlos, 0xFF, ""},
        TimeCase{"DimUp", -1, {Cmd(19)}, kDim, 0xFF, ""},
        TimeCase{"DimDown", -1, {Cmd(20)}, kDim, 0xFF, ""},
        TimeCase{"DimUpAndDown", -1, {Cmd(21)}, kDim, 0xFF, ""},
        TimeCase{"DimKeepsTheLastEntry",
                 -1,
                 {Cmd(5), Cmd(19)},
                 {true, "sofort", " ", " ", " "},
                 0xFF,
                 ""},
        TimeCase{"DimDropsAPickedTime",
                 -1,
                 {Cmd(5), Factor(3), Basis(2), Cmd(20)},
                 {true, "sofort", " ", " ", " "},
                 0xFF,
                 ""},
        TimeCase{"TimeLostUnderDimStaysLost",
                 -1,
                 {Cmd(5), Factor(3), Basis(2), Cmd(21), Cmd(5)},
                 kAusSofort,
                 0xFF,
                 ""},
        TimeCase{"TimeKeptByNextCommand",
                 -1,
                 {Cmd(5), Factor(3), Basis(2), Cmd(17)},
                 {true, "endlos", "3", "1 s", "3.00 s"},
                 0x23,
                 "3.00 s"},
        TimeCase{"RampUp", -1, {Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
        TimeCase{"RampDown", -1, {Cmd(27)}, kRampPreset, 0x01, "0.25 s"},
        TimeCase{
            "RampAfterEndless", -1, {Cmd(17), Factor(16), Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
        TimeCase{"RampAfterRamp", -1, {Cmd(27), Cmd(26)}, kRampPreset, 0x01, "0.25 s"},
        TimeCase{"AusBackAfterRamp",
                 -1,
                 {Cmd(26), Cmd(5)},
                 {true, "sofort", "1", "0.25 s", "0.25 s"},
                 0x01,
                 "0.25 s"},
        TimeCase{"EndlosBackAfterRamp",
                 -1,
                 {Cmd(26), Cmd(17)},
                 {true, "endlos", "1", "0.25 s", "0.25 s"},
                 0x01,
                 "0.25 s"},
        TimeCase{"RampThenDimThenLevel", -1, {Cmd(26), Cmd(19), Cmd(5)}, kAusSofort, 0xFF, ""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    FactorAndBasis, TimeControls,
    ::testing::Values(
        TimeCase{"ThreeTimesOneSecond",
                 -1,
                 {Cmd(5), Factor(3), Basis(2)},
                 {true, "sofort", "3", "1 s", "3.00 s"},
                 0x23,
                 "3.00 s"},
        TimeCase{"FifteenTimes1024Seconds",
                 -1,
                 {Cmd(5), Factor(15), Basis(12)},
                 {true, "sofort", "15", "1024 s", "04:16:00"},
                 0xCF,
                 "04:16:00"},
        TimeCase{"FirstFactorStartsAtAQuarter",
                 -1,
                 {Factor(5)},
                 {true, "endlos", "5", "0.25 s", "1.25 s"},
                 0x05,
                 "1.25 s"},
        TimeCase{"BasisAfterFactor",
                 -1,
                 {Factor(5), Basis(3)},
                 {true, "endlos", "5", "2 s", "10.00 s"},
                 0x35,
                 "10.00 s"},
        TimeCase{"FactorKeepsThePickedBasis",
                 -1,
                 {Factor(5), Basis(3), Factor(9)},
                 {true, "endlos", "9", "2 s", "18.00 s"},
                 0x39,
                 "18.00 s"},
        TimeCase{"AusClearsTheTime", -1, {Factor(5), Basis(3), Factor(0)}, kAusEndlos, 0xFF, ""},
        TimeCase{"AfterAusStartsAtAQuarterAgain",
                 -1,
                 {Factor(5), Basis(3), Factor(0), Factor(7)},
                 {true, "endlos", "7", "0.25 s", "1.75 s"},
                 0x07,
                 "1.75 s"},
        TimeCase{"Sofort",
                 -1,
                 {Cmd(5), Factor(5), Basis(3), Factor(16)},
                 {true, "sofort", "sofort", " ", " "},
                 0x00,
                 "0.00 s"},
        TimeCase{"Endlos",
                 -1,
                 {Cmd(17), Factor(16)},
                 {true, "endlos", "endlos", " ", " "},
                 0x00,
                 "0.00 s"},
        TimeCase{"EndlosWithoutACommandPick",
                 -1,
                 {Factor(16)},
                 {true, "endlos", "endlos", " ", " "},
                 0x00,
                 "0.00 s"},
        TimeCase{"AfterTheLastEntryStartsAtAQuarter",
                 -1,
                 {Cmd(5), Factor(4), Basis(5), Factor(16), Factor(2)},
                 {true, "sofort", "2", "0.25 s", "0.50 s"},
                 0x02,
                 "0.50 s"},
        TimeCase{"RampFirstEntryIsFactorOne",
                 -1,
                 {Cmd(26), Factor(3), Factor(0)},
                 kRampPreset,
                 0x01,
                 "0.25 s"},
        TimeCase{"RampFactor",
                 -1,
                 {Cmd(27), Factor(3)},
                 {false, "sofort", "4", "0.25 s", "1.00 s"},
                 0x04,
                 "1.00 s"},
        TimeCase{"RampFactorAndBasis",
                 -1,
                 {Cmd(26), Factor(2), Basis(2)},
                 {false, "sofort", "3", "1 s", "3.00 s"},
                 0x23,
                 "3.00 s"},
        TimeCase{"RampLastEntry",
                 -1,
                 {Cmd(26), Factor(15)},
                 {false, "sofort", "sofort", " ", " "},
                 0x00,
                 "0.00 s"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    StoredActions, TimeControls,
    ::testing::Values(
        TimeCase{"TimedOpensAsStored",
                 kTimed,
                 {},
                 {true, "sofort", "3", "1 s", "3.00 s"},
                 0x23,
                 "3.00 s"},
        TimeCase{"TimedKeepsItsBasisForTheNextFactor",
                 kTimed,
                 {Factor(7)},
                 {true, "sofort", "7", "1 s", "7.00 s"},
                 0x27,
                 "7.00 s"},
        TimeCase{"RampTimeOpensAsStored",
                 kRampTimed,
                 {},
                 {false, "sofort", "5", "0.5 s", "2.50 s"},
                 0x15,
                 "2.50 s"},
        TimeCase{"RampTimeKeepsItsBasisForTheNextFactor",
                 kRampTimed,
                 {Factor(0)},
                 {false, "sofort", "1", "0.5 s", "0.50 s"},
                 0x11,
                 "0.50 s"},
        TimeCase{"RampStoredImmediateOpensAtSofort",
                 kRampSofort,
                 {},
                 {false, "sofort", "sofort", " ", " "},
                 0x00,
                 "0.00 s"},
        TimeCase{"EndlessOpensAtEndlos",
                 kEndlessAction,
                 {},
                 {true, "endlos", "endlos", " ", " "},
                 0x00,
                 "0.00 s"},
        TimeCase{"NoTimeOpensAtAus", kOff, {}, kAusSofort, 0xFF, ""},
        TimeCase{"DimWithAStoredTimeStoresNone", kDimTimed, {}, kDim, 0xFF, ""},
        TimeCase{"RampWithoutTimeOpensWithNoFactorPicked",
                 kRampNoTime,
                 {},
                 {false, "sofort", "", " ", " "},
                 0xFF,
                 ""},
        TimeCase{"RampWithoutTimeTakesAFactorFromAQuarter",
                 kRampNoTime,
                 {Factor(2)},
                 {false, "sofort", "3", "0.25 s", "0.75 s"},
                 0x03,
                 "0.75 s"},
        TimeCase{"UnshowableOpensAtAus", kNoFactor, {}, kAusSofort, 0xFF, ""},
        TimeCase{"UnshowableRampOpensAtThePreset", kRampNoBasis, {}, kRampPreset, 0x01, "0.25 s"}),
    CaseName);

// The factor entries by command: the last entry, and whether "aus" is offered.
TEST(ActionTime, FactorEntriesByCommand) {
    struct Row {
        int first, last;
        FactorEntries entries;
    };
    const Row rows[] = {
        {0, 16, {true, true}},    // "Aus" and the brightness levels: "sofort"
        {17, 18, {true, false}},  // "endlos"
        {22, 25, {true, false}}, {26, 27, {false, true}},  // the ramps: "sofort", no "aus"
        {28, 29, {true, false}},
    };
    for (const Row& row : rows) {
        for (int c = row.first; c <= row.last; ++c)
            for (const FactorEntries before : {FactorEntries{}, FactorEntries{false, true}})
                EXPECT_EQ(FactorEntriesFor(c, before), row.entries) << c;
    }
    // A command without a time keeps the last entry and brings "aus" back.
    for (const int c : {19, 20, 21, 30}) {
        EXPECT_EQ(FactorEntriesFor(c, {false, true}), (FactorEntries{true, true})) << c;
        EXPECT_EQ(FactorEntriesFor(c, {true, false}), (FactorEntries{true, false})) << c;
    }
    EXPECT_EQ(Entries(FactorEntries{}), FactorList(true, "endlos"));
}

// Every entry with every basis gives a byte that shows as that entry and, for a factor of 1 to
// 15, that basis; the two lists differ by "aus" alone.
TEST(ActionTime, ShownByGivesBackTheEntryAndBasisOfTimeByteOf) {
    for (const FactorEntries factors : {FactorEntries{true, false}, FactorEntries{false, true}}) {
        for (int entry = 0; entry < factors.Count(); ++entry) {
            for (int basis = 0; basis < kBases; ++basis) {
                const std::uint8_t timeByte = TimeByteOf(factors, entry, basis);
                const std::optional<TimeShown> shown = ShownBy(factors, timeByte);
                ASSERT_TRUE(shown.has_value()) << entry << " " << basis;
                EXPECT_EQ(shown->factor, entry);
                const bool special = timeByte == kNoTime || timeByte == kEndless;
                EXPECT_EQ(shown->basis, special ? -1 : basis) << entry;
            }
        }
        EXPECT_EQ(factors.Code(0), factors.aus ? kNoTime : 0x01);
        EXPECT_EQ(factors.Code(factors.Count() - 1), kEndless);
    }
    // A ramp list cannot show "aus"; nothing shows a factor 0 or a basis above 12.
    EXPECT_EQ(ShownBy({false, true}, kNoTime), (TimeShown{-1, -1}));
    for (const std::uint8_t unshowable : {0x10, 0xC0, 0xD1, 0xF0, 0xFE})
        EXPECT_FALSE(ShownBy({}, unshowable).has_value()) << int{unshowable};
}

}  // namespace
}  // namespace korvo::store
