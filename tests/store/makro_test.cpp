// What the bytes of a macro record mean.
#include "store/makro.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/commandtable.h"

namespace korvo::store {
namespace {

// Walks every command code from 0 to 30 through the class predicates, one row per run of codes
// that give the same answers.
TEST(CommandClasses, ByIndex) {
    struct Row {
        // An inclusive range of command codes that share the flags that follow.
        unsigned first, last;
        bool radio, level, ramp, noTime;
    };
    const Row rows[] = {
        {0, 16, true, true, false, false},    // "Aus" and the brightness levels
        {17, 18, true, false, false, false},  // old level, toggle
        {19, 21, true, false, false, true},   // the dim commands
        {22, 25, true, false, false, false},
        {26, 27, true, false, true, false},  // the ramp times
        {28, 29, true, false, false, false},
        {30, 30, false, false, false, true},  // "nicht verwendet"
    };
    const CommandTable table;
    for (const Row& row : rows) {
        // The loop runs up to row.last inclusive, so the single-code row 30..30 still runs once.
        for (unsigned c = row.first; c <= row.last; ++c) {
            EXPECT_EQ(IsRadioCommand(c), row.radio) << c;
            // Every code from 0 to 30 is a trigger, including 30, which has no radio command.
            EXPECT_TRUE(IsTriggerCommand(c)) << c;
            EXPECT_EQ(IsLevelCommand(c), row.level) << c;
            EXPECT_EQ(IsRampCommand(c), row.ramp) << c;
            EXPECT_EQ(TakesNoTime(c), row.noTime) << c;
            // A trigger without a radio code is the one without a radio command.
            EXPECT_EQ(table.cmdCode[c] == kNoTriggerCode, !row.radio) << c;
        }
    }
    // 31 lies just past the last row, and it is neither a trigger nor a radio command.
    EXPECT_FALSE(IsTriggerCommand(31));
    EXPECT_FALSE(IsRadioCommand(31));
    EXPECT_STREQ(table.cmdText[kNoTriggerCommand], "nicht verwendet");
}

// The high nibble holds the basis and the low nibble the factor: TimeByte(12, 15) gives 0xC0 |
// 0x0F = 0xCF, and 0xC7 splits back into 12 and 7.
TEST(TimeByte, BasisHighNibbleFactorLowNibble) {
    EXPECT_EQ(TimeByte(2, 3), 0x23);
    EXPECT_EQ(TimeByte(12, 15), 0xCF);
    EXPECT_EQ(TimeBasis(0xC7), 12);
    EXPECT_EQ(TimeFactor(0xC7), 7);
    struct Row {
        std::uint8_t timeByte;
        bool timed;
    };
    // A zero factor (0x10, 0xC0) is not timed, and neither is a basis of 13 (0xD1), kNoTime or
    // kEndless; bases 0 and 12 with a nonzero factor are timed.
    const Row rows[] = {{0x01, true},      {0x23, true},  {0xCF, true},  {kNoTime, false},
                        {kEndless, false}, {0x10, false}, {0xD1, false}, {0xC0, false}};
    // int{} makes a failure print the byte as a number, not as a character.
    for (const Row& row : rows) EXPECT_EQ(IsTimed(row.timeByte), row.timed) << int{row.timeByte};
}

// Sunday takes bit 0 and Saturday bit 6. OR-ing the flag of each day below kWeekdays must give
// kWeekdayFlags and leave the bit of kIntervalFlag clear.
TEST(Schedule, WeekdayBitsSundayFirstIntervalApart) {
    EXPECT_EQ(WeekdayFlag(kSunday), 0x01);
    EXPECT_EQ(WeekdayFlag(kMonday), 0x02);
    EXPECT_EQ(WeekdayFlag(kSaturday), 0x40);
    std::uint8_t all = 0;
    for (int day = 0; day < kWeekdays; ++day) all |= WeekdayFlag(day);
    EXPECT_EQ(all, kWeekdayFlags);
    EXPECT_EQ(all & kIntervalFlag, 0);
    // The hour goes in the high byte and the minute in the low byte: 8:15 is 0x08 << 8 | 0x0F =
    // 0x080F, and 0x1700 reads back as hour 23.
    EXPECT_EQ(ScheduleTime(8, 15), 0x080F);
    EXPECT_EQ(ScheduleHour(0x1700), 23);
    EXPECT_EQ(ScheduleMinute(0x0905), 5);
}

// A named change to a valid base macro, and whether IsValidRecord should still accept the result.
struct RecordCase {
    const char* name;
    std::function<void(Makro&)> change;
    bool valid;
};

// Lets gtest print a case by its name in failure messages instead of by its bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordCheck : public ::testing::TestWithParam<RecordCase> {};

// One macro with three actions, changed by the case.
TEST_P(RecordCheck, TakesEveryFieldInItsRange) {
    // The base macro has trigger 17, input 2 and three actions with commands 0, 10 and 20. It is
    // valid, so each case differs from a valid record only in what its change touches.
    Makro m;
    m.command = 17;
    m.input = 2;
    m.actionCount = 3;
    for (int k = 0; k < 3; ++k) m.actions[k].command = static_cast<std::uint8_t>(k * 10);
    GetParam().change(m);
    EXPECT_EQ(IsValidRecord(m), GetParam().valid);
}

// The cases mark the edges: 0 to kMaxActions actions, trigger up to 30, input up to 6, action
// command up to 29. Only the first actionCount action slots are checked. The last argument names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordCheck,
    ::testing::Values(
        RecordCase{"AsItIs", [](Makro&) {}, true},
        RecordCase{"NoActions", [](Makro& m) { m.actionCount = 0; }, true},
        RecordCase{"FiftyActions", [](Makro& m) { m.actionCount = kMaxActions; }, true},
        RecordCase{"NegativeActionCount", [](Makro& m) { m.actionCount = -1; }, false},
        RecordCase{"FiftyOneActions", [](Makro& m) { m.actionCount = kMaxActions + 1; }, false},
        RecordCase{"NoTrigger", [](Makro& m) { m.command = kNoTriggerCommand; }, true},
        RecordCase{"TriggerCommand31", [](Makro& m) { m.command = 31; }, false},
        RecordCase{"Input6", [](Makro& m) { m.input = 6; }, true},
        RecordCase{"Input7", [](Makro& m) { m.input = 7; }, false},
        RecordCase{"ActionCommand29", [](Makro& m) { m.actions[2].command = 29; }, true},
        // An action has a radio command: 30 would go out as the code 0xDF.
        RecordCase{"ActionCommand30", [](Makro& m) { m.actions[2].command = 30; }, false},
        RecordCase{"ActionCommand255", [](Makro& m) { m.actions[0].command = 255; }, false},
        RecordCase{"UnusedSlotIsNotLookedAt", [](Makro& m) { m.actions[3].command = 30; }, true},
        // Every time byte and schedule is taken; the dialogs show what they cannot as none.
        RecordCase{"AnyTimeByteAndSchedule",
                   [](Makro& m) {
                       // 0xD0 is not a timed byte under IsTimed, yet the record stays valid.
                       m.actions[0].timeByte = 0xD0;
                       m.flags = 0xFF;
                       m.time = 0x3A7F;
                   },
                   true}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvo::store
