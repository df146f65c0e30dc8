/*
 * Tests conversion between wide text and the thread's ANSI code page through wide_to_ansi and the
 * w2a_codecvt facet. Each test sets the thread locale, which selects the code page, and the
 * fixture restores the saved locale in TearDown. The one facet per test is queried after locale
 * switches, showing that it reads the code page at every call. in and out convert the whole input
 * or report error having written nothing, and length counts the bytes of whole characters only.
 */
#include "wk/l10n/code_page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using codecvt_result = std::codecvt_base::result;

constexpr LCID english_us = 0x0409;  // ANSI code page 1252
constexpr LCID japanese = 0x0411;    // ANSI code page 932, double-byte
constexpr LCID hindi = 0x0439;       // no ANSI code page of its own

// Each case runs in a chosen thread locale, which decides CP_THREAD_ACP.
class CodePageTest : public ::testing::Test {
protected:
    // Restoring the locale saved at construction keeps later tests from inheriting a test's code
    // page.
    void TearDown() override { SetThreadLocale(saved_); }
    static void use_thread_locale(LCID lcid) { ASSERT_TRUE(SetThreadLocale(lcid)); }

    const wk::details::w2a_codecvt facet_;
    std::mbstate_t state_{};

private:
    // Captured when the fixture is built, before the test body changes the thread locale.
    LCID saved_ = GetThreadLocale();
};

TEST_F(CodePageTest, WideToAnsiFollowsTheThreadCodePage) {
    struct conversion_case {
        LCID thread_locale;
        std::wstring text;
        std::string expected;
    };
    const conversion_case cases[] = {
        {english_us, L"", ""},
        {english_us, L"Planix 6.08a", "Planix 6.08a"},
        {english_us, L"caf\u00E9", "caf\xE9"},
        // Missing from 1252: the default character, not the best-fit 'a'.
        {english_us, L"\u0101b", "?b"},
        {english_us, L"\u65E5", "?"},
        // Double-byte: as long as the bytes written, not twice the units.
        {japanese, L"a\u65E5b",
         "a\x93\xFA"
         "b"},
        {japanese, L"de-DE", "de-DE"},
    };
    for (const auto& c : cases) {
        use_thread_locale(c.thread_locale);
        const std::string result = wk::wide_to_ansi(c.text);
        EXPECT_EQ(c.expected, result) << std::hex << c.thread_locale;
        EXPECT_EQ('\0', result.c_str()[result.size()]);
    }
}

// always_noconv false and encoding 0 describe a conversion whose width varies by character.
// max_length is the largest character size in bytes: 1 for the single-byte code page 1252 and 2
// for 932.
TEST_F(CodePageTest, FacetDescribesTheThreadCodePage) {
    use_thread_locale(english_us);
    EXPECT_FALSE(facet_.always_noconv());
    EXPECT_EQ(0, facet_.encoding());
    EXPECT_EQ(1, facet_.max_length());
    // The code page is looked up on every call, not fixed at construction.
    use_thread_locale(japanese);
    EXPECT_EQ(2, facet_.max_length());
}

TEST_F(CodePageTest, InConvertsAllOrNothing) {
    use_thread_locale(japanese);
    const std::string bytes = "a\x93\xFA"
                              "b";
    const char* from_next = nullptr;
    wchar_t out[8] = {};
    wchar_t* to_next = nullptr;

    ASSERT_EQ(codecvt_result::ok,
              facet_.in(state_, bytes.data(), bytes.data() + bytes.size(), from_next, out, out + 8, to_next));
    EXPECT_EQ(std::wstring(L"a\u65E5b"), std::wstring(out, to_next));
    EXPECT_EQ(bytes.data() + bytes.size(), from_next);

    // The four bytes make three units. Two units of room are one short and zero leave no room at
    // all. Both report error with to_next left at out, while from_next is moved to the end of the
    // input.
    for (const int room : {2, 0}) {
        from_next = nullptr;
        to_next = nullptr;
        EXPECT_EQ(codecvt_result::error,
                  facet_.in(state_, bytes.data(), bytes.data() + bytes.size(), from_next, out, out + room, to_next))
            << room;
        EXPECT_EQ(bytes.data() + bytes.size(), from_next) << room;
        EXPECT_EQ(out, to_next) << room;
    }

    // Empty input succeeds and writes nothing, even when there is no room.
    EXPECT_EQ(codecvt_result::ok, facet_.in(state_, bytes.data(), bytes.data(), from_next, out, out, to_next));
    EXPECT_EQ(out, to_next);
}

TEST_F(CodePageTest, OutConvertsAllOrNothing) {
    use_thread_locale(japanese);
    const std::wstring text = L"a\u65E5b";
    const wchar_t* from_next = nullptr;
    char out[8] = {};
    char* to_next = nullptr;
    // The text needs four bytes: three bytes of room is one short, zero is none, and only four
    // succeed.
    for (const int room : {3, 0}) {
        EXPECT_EQ(codecvt_result::error,
                  facet_.out(state_, text.data(), text.data() + text.size(), from_next, out, out + room, to_next))
            << room;
        EXPECT_EQ(text.data() + text.size(), from_next) << room;
        EXPECT_EQ(out, to_next) << room;
    }
    ASSERT_EQ(codecvt_result::ok,
              facet_.out(state_, text.data(), text.data() + text.size(), from_next, out, out + 4, to_next));
    EXPECT_EQ(std::string("a\x93\xFA"
                          "b"),
              std::string(out, to_next));

    // There is no shift state, so unshift has nothing to write.
    EXPECT_EQ(codecvt_result::ok, facet_.unshift(state_, out, out + 8, to_next));
    EXPECT_EQ(out, to_next);
}

TEST_F(CodePageTest, LengthCountsWholeCharactersOnly) {
    use_thread_locale(japanese);
    const std::string bytes = "a\x93\xFA"
                              "b";
    struct length_case {
        std::size_t max_units;
        int expected_bytes;
    };
    // With a limit of 2 units, 'a' and the two-byte character fit, giving 3 bytes. A limit of 3 or
    // more stops at the text's 4 bytes, and a limit of 0 counts nothing.
    const length_case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {10, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected_bytes, facet_.length(state_, bytes.data(), bytes.data() + bytes.size(), c.max_units))
            << c.max_units;
    }
    EXPECT_EQ(0, facet_.length(state_, bytes.data(), bytes.data(), 4));
}

TEST_F(CodePageTest, TextTooLongForTheWorstCaseBufferGivesEmpty) {
    // Under Wine a locale without ANSI code page reads as UTF-8, four bytes at
    // most per unit, which brings the limit within a 32-bit address space.
    use_thread_locale(hindi);
    if (facet_.max_length() != 4) {
        GTEST_SKIP() << "thread code page is not UTF-8";
    }
    // 0x7FFFFFFF / 4 is 0x1FFFFFFF, so units is 0x20000000. At four bytes each, the worst case is
    // 0x80000000, one more than the largest int, and wide_to_ansi must answer with an empty
    // string.
    constexpr std::size_t units = 0x7FFFFFFF / 4 + 1;
    // Reserved, never committed: the size check must reject the text unread.
    void* reserved = VirtualAlloc(nullptr, units * sizeof(wchar_t), MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved) {
        GTEST_SKIP() << "no room to reserve " << units << " units";
    }
    EXPECT_EQ("", wk::wide_to_ansi({static_cast<const wchar_t*>(reserved), units}));
    VirtualFree(reserved, 0, MEM_RELEASE);
    // After the reservation is released, a one-unit string shows that the UTF-8 code page still
    // converts normal text, giving two bytes for one unit.
    EXPECT_EQ("\xC4\x81", wk::wide_to_ansi(L"\u0101"));
}

}  // namespace
