// Looks texts up in this program's own string tables (string_table_test.rc)
// and in those of string_table_other.exe, loaded as a data file.

#include "wk/l10n/string_table.hpp"

#include "testkit/program_beside.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using wk::english;
using wk::french;
constexpr wk::language_index german = 2, portuguese = 4, hungarian = 19;

std::optional<std::wstring> text_of(const wk::string_entry& entry) {
    if (!entry.text) {
        EXPECT_EQ(0, entry.length);
        return std::nullopt;
    }
    return std::wstring(entry.text, static_cast<std::size_t>(entry.length));
}

class StringTableTest : public ::testing::Test {
protected:
    // Every case starts and ends with the program's own module for resources.
    void SetUp() override { wk::set_language(french); }
    void TearDown() override { wk::set_language(french); }
};

TEST_F(StringTableTest, FindStringEntryTriesTheCandidateLanguagesInOrder) {
    struct lookup_case {
        wk::language_index language;
        std::uint32_t id;
        std::optional<std::wstring> expected;
    };
    const lookup_case cases[] = {
        // Block 63: position 8 and its neighbour, in the exact language
        {portuguese, 1000, L"pt-PT 1000"},
        {portuguese, 999, L"pt-PT 999"},
        // An entry of count 0 in the exact language moves on, slot by slot
        {portuguese, 1001, L"pt-BR 1001"},
        {portuguese, 1002, L"pt 1002"},
        {portuguese, 1003, L"neutral 1003"},
        // "#" found first means untranslated, though pt-BR has a text
        {portuguese, 1004, std::nullopt},
        {portuguese, 1005, L"#1"},
        // No candidate language in block 70: language 0 lets the system pick
        {portuguese, 1105, L"en 1105"},
        {portuguese, 1107, std::nullopt},
        {portuguese, 5000, std::nullopt},
        {french, 1000, L"fr 1000"},
        {french, 1001, L"neutral 1001"},
        {german, 1000, L"neutral 1000"},
        {english, 1000, L"en 1000"},
        {english, 1104, L"en 1104"},
        {english, 1105, L"en 1105"},
        {english, 1106, L"en 1106"},
        {english, 1003, L"neutral 1003"},
        {english, 1004, std::nullopt},
        {english, 1109, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, text_of(find_string_entry(c.language, c.id))) << c.language << " " << c.id;
    }
}

TEST_F(StringTableTest, CandidateSlotsHoldTheBlocksNeighbouringLanguages) {
    struct slots_case {
        LANGID wanted;
        WORD block;
        std::array<LANGID, 4> expected;
    };
    const slots_case cases[] = {
        {0x0816, 63, {0x0816, 0x0416, 0x0016, 0x0400}},
        // French's own LANGID is its primary language's default: slot 0 only
        {0x040C, 63, {0x040C, 0, 0, 0x0400}},
        {0x0409, 63, {0x0409, 0, 0, 0x0400}},
        {0x0407, 63, {0, 0, 0, 0x0400}},
        {0x0816, 70, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        string_language_slots candidates;
        candidates.wanted = c.wanted;
        EnumResourceLanguagesW(GetModuleHandleW(nullptr), RT_STRING, MAKEINTRESOURCEW(c.block),
                               collect_string_languages, reinterpret_cast<LONG_PTR>(&candidates));
        EXPECT_EQ(c.wanted, candidates.wanted);
        for (std::size_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(c.expected[slot], candidates.slots[slot]) << std::hex << c.wanted << " slot " << slot;
        }
    }
}

TEST_F(StringTableTest, OneLanguageAttemptPointsAtTheCountUnit) {
    const HMODULE own = GetModuleHandleW(nullptr);
    const WCHAR* entry = nullptr;
    ASSERT_TRUE(find_string_entry_in_language(own, 70, 1, 0x0409, &entry));
    EXPECT_EQ(std::wstring(L"en 1105"), std::wstring(entry + 1, entry[0]));
    EXPECT_FALSE(find_string_entry_in_language(own, 70, 3, 0x0409, &entry));   // count 0
    EXPECT_FALSE(find_string_entry_in_language(own, 70, 15, 0x0409, &entry));  // past the last text
    EXPECT_FALSE(find_string_entry_in_language(own, 70, 1, 0x0816, &entry));   // no such language
    EXPECT_FALSE(find_string_entry_in_language(own, 200, 0, 0x0409, &entry));  // no such block
}

TEST_F(StringTableTest, EntryRunningPastTheBlocksEndIsMissing) {
    EXPECT_EQ(std::optional<std::wstring>(L"A"), text_of(find_string_entry(hungarian, 1264)));
    EXPECT_EQ(std::nullopt, text_of(find_string_entry(hungarian, 1265)));
    EXPECT_EQ(std::nullopt, text_of(wk::find_string_resource(1265)));
}

TEST_F(StringTableTest, FindStringResourceFindsEmptyEntriesOfExistingBlocks) {
    EXPECT_EQ(std::optional<std::wstring>(L"en 1105"), text_of(wk::find_string_resource(1105)));
    // Block 70 exists: its absent entry 1107 is found, empty.
    const wk::string_entry empty = wk::find_string_resource(1107);
    EXPECT_NE(nullptr, empty.text);
    EXPECT_EQ(0, empty.length);
    EXPECT_EQ(std::nullopt, text_of(wk::find_string_resource(5000)));
}

TEST_F(StringTableTest, ResourceTextTakesATextAnIdOrNothing) {
    const wchar_t* direct = L"direct text";
    wk::resource_text text(direct);
    EXPECT_EQ(direct, text.get());

    wk::resource_text by_id(MAKEINTRESOURCEW(1105));
    EXPECT_STREQ(L"en 1105", by_id.get());
    wk::resource_text hash_is_text(MAKEINTRESOURCEW(1109));  // no "#" rule here
    EXPECT_STREQ(L"#", hash_is_text.get());

    for (const wchar_t* empty : {MAKEINTRESOURCEW(1107), MAKEINTRESOURCEW(5000), static_cast<wchar_t*>(nullptr)}) {
        wk::resource_text none(empty);
        EXPECT_STREQ(L"", none.get());
    }
}

// The resource module set to another program's module.
class OtherModuleTest : public StringTableTest {
protected:
    void SetUp() override {
        StringTableTest::SetUp();
        ASSERT_NE(nullptr, other_.get());
        wk::language_state::instance().resource_module = other_.get();
    }

    const wk::unique_module other_ = wk_test::load_as_data(L"string_table_other.exe");
};

TEST_F(OtherModuleTest, FindStringResourceFallsBackToTheProgramsOwnModule) {
    EXPECT_EQ(other_.get(), wk::resource_module());
    EXPECT_EQ(std::optional<std::wstring>(L"other 1105"), text_of(wk::find_string_resource(1105)));
    // The other module has no block 63: the program's own has one.
    EXPECT_NE(std::nullopt, text_of(wk::find_string_resource(1000)));
    // Block 70 exists in the other module, so its empty entry is the answer.
    EXPECT_EQ(std::optional<std::wstring>(L""), text_of(wk::find_string_resource(1107)));
    EXPECT_EQ(std::nullopt, text_of(wk::find_string_resource(5000)));
}

TEST_F(OtherModuleTest, FindStringEntryReadsOnlyTheResourceModule) {
    EXPECT_EQ(std::optional<std::wstring>(L"other 1105"), text_of(find_string_entry(english, 1105)));
    EXPECT_EQ(std::nullopt, text_of(find_string_entry(english, 1000)));
}

}  // namespace
