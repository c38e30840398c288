// The time controls of the action dialog: a user's picks, what the factor box, the basis box
// and "Zeit" show, and the time byte that "OK" stores.
#include "store/actiontime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/commandtable.h"
#include "store/rowtexts.h"
#include "support/action_time_cases.h"

namespace korvo::store {
namespace {

namespace cases = testsupport::timecases;

// Bytes that the boxes cannot show, which only a damaged file holds; they follow the stored
// actions of the cases.
enum : int { kNoFactor = cases::kActions, kRampNoBasis };
constexpr cases::StoredAction kUnshowable[] = {
    // Factor 0 of basis 1; basis 13.
    {5, 0x10},
    {26, 0xD1},
};

// The time controls as a dialog opens them: for a new action, or for a stored one.
ActionTime Opened(int action) {
    if (action < 0) return {};
    const cases::StoredAction stored =
        action < cases::kActions ? cases::kStored[action] : kUnshowable[action - cases::kActions];
    return OpenedActionTime(stored.command, stored.timeByte);
}

std::vector<std::string> Entries(const FactorEntries& factors) {
    std::vector<std::string> entries;
    for (int i = 0; i < factors.Count(); ++i) entries.emplace_back(factors.Text(i));
    return entries;
}

void ExpectShown(const ActionTime& time, const cases::Shown& s) {
    static const CommandTable table;
    const TimeShown shown = time.Shown();
    const bool timed = std::string_view(s.basis) != " ";
    EXPECT_EQ(Entries(time.factors), cases::FactorList(s.aus, s.last));
    const bool unpicked = std::string_view(s.factor).empty();
    EXPECT_EQ(shown.factor >= 0 ? time.factors.Text(shown.factor) : " ",
              std::string(unpicked ? " " : s.factor));
    EXPECT_EQ(shown.factor < 0, unpicked || std::string_view(s.factor) == " ");
    EXPECT_EQ(time.takesTime, std::string_view(s.factor) != " ") << "the factor box's state";
    EXPECT_EQ(shown.basis >= 0 ? table.basisText[shown.basis] : " ", std::string(s.basis));
    EXPECT_EQ(shown.basis >= 0, timed) << "the state of the basis box and of \"Zeit\"";
    EXPECT_EQ(time.TimeText(), s.zeit);
}

ActionTime Pick(ActionTime time, const std::vector<cases::Step>& steps) {
    for (const cases::Step& s : steps) {
        switch (s.box) {
            case cases::Step::kCommand: time = AfterCommand(time, s.entry); break;
            case cases::Step::kFactor: time = AfterFactor(time, s.entry); break;
            case cases::Step::kBasis: time = AfterBasis(time, s.entry); break;
        }
    }
    return time;
}

class TimeControls : public ::testing::TestWithParam<cases::TimeCase> {};

TEST_P(TimeControls, ShowTheTimeThatOkStores) {
    const cases::TimeCase& c = GetParam();
    const ActionTime time = Pick(Opened(c.action), c.steps);
    ExpectShown(time, c.shown);
    EXPECT_EQ(time.timeByte, c.stored);
    MakroAction action;
    action.timeByte = time.timeByte;
    EXPECT_EQ(ActionRowTexts(action)[3], c.column);
}

// The stored actions of the cases, then those that only the store can open.
std::vector<cases::TimeCase> StoredActionCases() {
    std::vector<cases::TimeCase> all = cases::kStoredActionCases;
    all.push_back({"UnshowableOpensAtAus", kNoFactor, {}, cases::kAusSofort, 0xFF, ""});
    all.push_back(
        {"UnshowableRampOpensAtThePreset", kRampNoBasis, {}, cases::kRampPreset, 0x01, "0.25 s"});
    return all;
}

INSTANTIATE_TEST_SUITE_P(ByCommand, TimeControls, ::testing::ValuesIn(cases::kByCommandCases),
                         cases::CaseName{});
INSTANTIATE_TEST_SUITE_P(FactorAndBasis, TimeControls,
                         ::testing::ValuesIn(cases::kFactorAndBasisCases), cases::CaseName{});
INSTANTIATE_TEST_SUITE_P(StoredActions, TimeControls, ::testing::ValuesIn(StoredActionCases()),
                         cases::CaseName{});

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
    EXPECT_EQ(Entries(FactorEntries{}), cases::FactorList(true, "endlos"));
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
