#include "uninstaller/install_log.hpp"

#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <locale>
#include <string>
#include <string_view>

namespace {

// trim_left and trim drop what the global locale's wide classification calls
// space, and give views into the text they were given; here in the English
// locale, as after the language choice.
TEST(InstallLogTrim, DropsTheGlobalLocalesWhiteSpaceAndKeepsTheCharacters) {
    wk::set_language(wk::english);
    const std::locale global;
    const auto space = [&](wchar_t unit) { return std::isspace(unit, global); };
    const std::wstring texts[] = {
        L"", L" ", L" \t\r\n\v\f", L"a", L"  a b\t ", L"\ta\u00A0", L"\u3000x\u2003", L"x\u0085", L"\u00A0 y",
    };
    for (const std::wstring& text : texts) {
        std::size_t first = 0;
        while (first < text.size() && space(text[first])) {
            ++first;
        }
        std::size_t end = text.size();
        while (end > first && space(text[end - 1])) {
            --end;
        }
        const std::wstring_view left = trim_left(text);
        const std::wstring_view both = trim(text);
        EXPECT_EQ(text.data() + first, left.data()) << ::testing::PrintToString(text);
        EXPECT_EQ(text.size() - first, left.size()) << ::testing::PrintToString(text);
        EXPECT_EQ(text.data() + first, both.data()) << ::testing::PrintToString(text);
        EXPECT_EQ(end - first, both.size()) << ::testing::PrintToString(text);
    }
}

}  // namespace
