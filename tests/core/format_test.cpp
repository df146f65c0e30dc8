#include "wk/core/format.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace {

TEST(FormatTextTest, PutsTheArgumentInPlace) {
    struct format_case {
        const wchar_t* format;
        std::wstring argument;
        std::wstring expected;
    };
    const format_case cases[] = {
        {L"'{0}' Uninstallation.", L"Uninstall", L"'Uninstall' Uninstallation."},
        {L"Do you confirm {0} Uninstallation?", L"Planix 6.08a", L"Do you confirm Planix 6.08a Uninstallation?"},
        {L"{}", L"x", L"x"},
        {L"{0}-{0}", L"ab", L"ab-ab"},
        {L"{{0}}", L"ab", L"{0}"},
        {L"{{{0}}}", L"ab", L"{ab}"},
        {L"[{0:>4}]", L"ab", L"[  ab]"},
        // The argument goes in as it is: braces and quotes in it stay text.
        {L"{0}", L"{0} '\"", L"{0} '\""},
        {L"no field", L"ab", L"no field"},
        {L"\u00E9{0}\u65E5", L"\u0101", L"\u00E9\u0101\u65E5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, format_text(c.format, c.argument)) << c.format;
    }
}

TEST(FormatTextTest, MalformedFormatsThrow) {
    for (const wchar_t* format : {L"{", L"Uninstall {0", L"}", L"{1}", L"{0:d}", L"{x}"}) {
        EXPECT_THROW(format_text(format, L"ab"), std::exception) << format;
    }
}

}  // namespace
