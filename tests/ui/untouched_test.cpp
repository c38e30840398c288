// OK on a macro or action dialog that the person did not touch leaves the record as it was,
// byte for byte, over generated valid tables; where it may not, the expectation says why.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "appfixture.h"
#include "platform/window/listctrl.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "store/makrofile.h"
#include "store/rowtexts.h"

namespace korvo::uitest {
namespace {

// Texts that every generated table starts with: line ends of every kind, the non-breaking
// space, the longest texts, and every byte that a text can hold.
std::vector<std::string> FixedTexts() {
    std::string lines;
    for (int i = 0; i < 127; ++i) lines += "a\n";
    lines += "b";
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    return {"",
            "\n",
            "\r",
            "\r\n",
            "\n\r",
            "Zeile 1\nZeile 2\rZeile 3\r\nZeile 4\n\rZeile 5\r\r\n",
            "\xA0",
            "Flur\xA0"
            "oben",
            lines,
            every,
            std::string(255, '\n'),
            std::string(255, '\r'),
            std::string(255, '\xA0')};
}

// Valid records over every field's range, from a seeded generator. A text holds up to 255
// bytes of the code page: CR, LF, CR LF, 0xA0 and every other byte but 0, which ends a text
// in "Makro.dat".
class Records {
public:
    explicit Records(std::uint32_t seed) : m_random(seed), m_fixed(FixedTexts()) {}

    // `actions` < 0: any count from 0 to 50.
    store::MakroTable Table(int macros, int actions) {
        store::MakroTable table;
        table.houseCode = store::DecodeDigits(static_cast<std::uint16_t>(Below(0x10000)), 8);
        for (int i = 0; i < macros; ++i) table.macros[i] = Macro(actions);
        table.count = macros;
        return table;
    }

private:
    std::uint32_t Below(std::uint32_t n) { return m_random() % n; }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }

    // Names and comments each take the fixed texts first.
    std::string Text(std::size_t& next) {
        if (next < m_fixed.size()) return m_fixed[next++];
        const std::size_t length = OneIn(6) ? 255 : Below(256);
        std::string text;
        while (text.size() < length) {
            switch (Below(8)) {
                case 0: text += "\r\n"; break;
                case 1: text += '\r'; break;
                case 2: text += '\n'; break;
                case 3: text += '\xA0'; break;
                case 4:
                case 5: text += static_cast<char>(1 + Below(255)); break;
                default: text += static_cast<char>('a' + Below(26)); break;
            }
        }
        text.resize(length);  // a CR LF cut in two leaves a bare CR
        return text;
    }

    store::MakroAction Action() {
        store::MakroAction a;
        a.houseCode = static_cast<std::uint16_t>(Below(0x10000));
        a.address = static_cast<std::uint8_t>(Below(0x100));
        a.command = static_cast<std::uint8_t>(Below(store::kRadioCommands));
        switch (Below(4)) {
            case 0: a.timeByte = store::kNoTime; break;
            case 1: a.timeByte = 0x00; break;
            default: a.timeByte = static_cast<std::uint8_t>(Below(13) << 4 | (1 + Below(15)));
        }
        a.comment = Text(m_nextComment);
        return a;
    }

    store::Makro Macro(int actions) {
        store::Makro m;
        m.name = Text(m_nextName);
        m.houseCode = static_cast<std::uint16_t>(Below(0x10000));
        m.address = static_cast<std::uint8_t>(Below(0x100));
        m.command = static_cast<std::uint8_t>(OneIn(4) ? store::kNoTriggerCommand : Below(31));
        const auto weekdays = static_cast<std::uint8_t>(1 + Below(0x7F));
        switch (Below(4)) {
            case 0: m.flags = 0; break;
            case 1: m.flags = weekdays; break;
            case 2: m.flags = 0x80; break;
            default: m.flags = static_cast<std::uint8_t>(0x80 | weekdays); break;
        }
        if (m.flags == 0)
            m.time = store::kUnscheduled;
        else if (OneIn(4))
            m.time = static_cast<std::uint16_t>(Below(15));  // an interval below 00:15
        else
            m.time = static_cast<std::uint16_t>(Below(24) << 8 | Below(60));
        m.input = static_cast<std::uint8_t>(Below(7));
        m.actionCount = actions >= 0 ? actions : static_cast<int>(OneIn(5) ? 50 : Below(51));
        for (int a = 0; a < m.actionCount; ++a) m.actions[a] = Action();
        return m;
    }

    std::mt19937 m_random;
    std::vector<std::string> m_fixed;
    std::size_t m_nextName = 0;
    std::size_t m_nextComment = 0;
};

// What OK on an untouched macro dialog keeps of a record: all of it, but a macro without radio
// trigger stores the empty trigger fields as 0, and an interval keeps no weekday bits.
store::Makro AfterMacroDialog(store::Makro m) {
    if (m.command == store::kNoTriggerCommand) {
        m.houseCode = 0;
        m.address = 0;
    }
    if (m.flags & 0x80) m.flags = 0x80;
    return m;
}

// Likewise for an action: a dim command, which takes no time, stores none.
store::MakroAction AfterActionDialog(store::MakroAction a) {
    if (a.command >= 19 && a.command <= 21) a.timeByte = store::kNoTime;
    return a;
}

std::string Bytes(std::string_view text) {
    std::string out;
    char hex[4];
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            std::snprintf(hex, sizeof hex, "%02X", b);
            out += std::string("\\x") + hex;
        }
    }
    return out;
}

std::string Describe(const store::MakroAction& a) {
    std::ostringstream os;
    os << std::hex << "house 0x" << a.houseCode << " address 0x" << int{a.address} << std::dec
       << " command " << int{a.command} << std::hex << " time 0x" << int{a.timeByte}
       << " comment \"" << Bytes(a.comment) << "\"";
    return os.str();
}

// One line for each field, so that a failure shows the fields that differ.
std::string Describe(const store::Makro& m) {
    std::ostringstream os;
    os << "name \"" << Bytes(m.name) << "\"\n"
       << std::hex << "house 0x" << m.houseCode << "\naddress 0x" << int{m.address} << std::dec
       << "\ncommand " << int{m.command} << std::hex << "\nflags 0x" << int{m.flags} << "\ntime 0x"
       << m.time << std::dec << "\ninput " << int{m.input} << "\nactions " << m.actionCount << "\n";
    for (int i = 0; i < m.actionCount; ++i)
        os << "action " << i << ": " << Describe(m.actions[i]) << "\n";
    return os.str();
}

// The cells of a row, with their bytes escaped as in Describe.
std::array<std::string, 5> Cells(const std::array<std::string, 5>& texts) {
    std::array<std::string, 5> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = Bytes(texts[c]);
    return cells;
}

std::array<std::string, 5> RowCells(const window::ListCtrl& list, int row) {
    std::array<std::string, 5> texts;
    for (int c = 0; c < 5; ++c) texts[c] = list.GetItemText(row, c);
    return Cells(texts);
}

class Untouched : public AppTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(Untouched, MacroDialogOkKeepsTheRecord) {
    const store::MakroTable table = Records(GetParam()).Table(store::kMaxMacros, -1);
    Start(&table);
    ASSERT_EQ(List().table.count, table.count) << "the generated table did not load";
    for (int slot = 0; slot < table.count; ++slot) {
        driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
            Click(d, window::IDOK);
            EXPECT_TRUE(d.IsEnded());
        });
        DoubleClickRow(List(), slot);
    }
    EXPECT_EQ(driver.dialogs.size(), static_cast<std::size_t>(table.count));
    store::MakroTable expected = table;
    for (int slot = 0; slot < table.count; ++slot) {
        expected.macros[slot] = AfterMacroDialog(table.macros[slot]);
        EXPECT_EQ(Describe(List().table.macros[slot]), Describe(expected.macros[slot]))
            << "macro " << slot;
    }
    EXPECT_EQ(DatBytes(), store::SerializeTable(expected));
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_P(Untouched, ActionDialogOkKeepsTheAction) {
    const store::MakroTable table = Records(GetParam()).Table(3, store::kMaxActions);
    Start(&table);
    ASSERT_EQ(List().table.count, table.count) << "the generated table did not load";
    store::MakroTable expected = table;
    for (int slot = 0; slot < table.count; ++slot) {
        store::Makro& after = expected.macros[slot];
        for (int k = 0; k < after.actionCount; ++k)
            after.actions[k] = AfterActionDialog(after.actions[k]);
        driver.Expect(res::IDD_MAKROATTRIBUTES, [this, &after](window::Dialog& m) {
            auto* rows = m.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
            ASSERT_NE(rows, nullptr);
            for (int k = 0; k < after.actionCount; ++k) {
                driver.Expect(res::IDD_NEWENTRY, [](window::Dialog& d) {
                    Click(d, window::IDOK);
                    EXPECT_TRUE(d.IsEnded());
                });
                DoubleClickRow(*rows, k);
            }
            for (int k = 0; k < after.actionCount; ++k) {
                EXPECT_EQ(RowCells(*rows, k), Cells(store::ActionRowTexts(after.actions[k])))
                    << "row " << k;
            }
            PressCloseBox(m);  // writes no field of the macro
        });
        DoubleClickRow(List(), slot);
    }
    EXPECT_EQ(driver.dialogs.size(), static_cast<std::size_t>(table.count + 3 * 50));
    for (int slot = 0; slot < table.count; ++slot) {
        EXPECT_EQ(Describe(List().table.macros[slot]), Describe(expected.macros[slot]))
            << "macro " << slot;
    }
    EXPECT_EQ(store::SerializeTable(List().table), store::SerializeTable(expected));
    EXPECT_TRUE(driver.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Generated, Untouched, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace korvo::uitest
