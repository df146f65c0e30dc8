#include "uninstaller/line_fields.hpp"

#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wk::english;

// The fields of an item line, "number : code : flag word", as read in turn:
// how many reads succeeded, their values, and where the text would start
// (-1 when no position is left).
struct item_fields {
    int succeeded = 0;
    std::int32_t number = 0;
    wchar_t first_colon = 0;
    std::int32_t code = 0;
    wchar_t second_colon = 0;
    wchar_t flag = 0;
    std::wstring word;
    long long position = -1;

    bool operator==(const item_fields&) const = default;
};

// Through a wide string stream, the reference.
item_fields read_with_stream(const std::wstring& line) {
    std::wistringstream stream(line);
    item_fields f;
    if (stream >> std::dec >> f.number && ++f.succeeded && stream >> f.first_colon && ++f.succeeded &&
        stream >> std::hex >> f.code && ++f.succeeded && stream >> f.second_colon && ++f.succeeded &&
        stream >> f.flag && ++f.succeeded && stream >> f.word && ++f.succeeded) {
        f.position = stream.tellg();
    }
    return f;
}

item_fields read_with_line_fields(const std::wstring& line) {
    const std::locale global;
    const white_space space(global);
    line_fields fields(global, space);
    fields.load(line);
    item_fields f;
    std::wstring_view word;
    if (fields.read_decimal(f.number) && ++f.succeeded && fields.read_char(f.first_colon) && ++f.succeeded &&
        fields.read_hexadecimal(f.code) && ++f.succeeded && fields.read_char(f.second_colon) && ++f.succeeded &&
        fields.read_char(f.flag) && ++f.succeeded && fields.read_word(word) && ++f.succeeded) {
        f.word = word;
        const std::size_t position = fields.position();
        f.position = position == std::wstring_view::npos ? -1 : static_cast<long long>(position);
    }
    return f;
}

TEST(LineFields, ReadsAsAWideStringStreamDoes) {
    wk::set_language(english);
    const std::wstring lines[] = {
        L"1:0100:0 -- C:\\a",
        L"",
        L" \t ",
        L"1",
        L"1:",
        L"1:100:0 --",
        L"1:100:0 -- ",
        L"1:100:0--C:\\a b",
        L"\t1 :\t100 : 0\t--\t\tC:\\a",
        L"0000012:0000100:0 -- a",
        L"-5:-100:0 -- a",
        L"+7:+7ff:1 -- a",
        L"2147483647:7fffffff:0 -- a",
        L"2147483648:0:0 -- a",
        L"-2147483648:-80000000:0 -- a",
        L"1:80000000:0 -- a",
        L"1:FFFFFFFF:0 -- a",
        L"1:100000000:0 -- a",
        L"1:0x1F:0 -- a",
        L"1:0X1f:0 -- a",
        L"1:0x:0 -- a",
        L"1:0xg:0 -- a",
        L"1:x1:0 -- a",
        L"1:-:0 -- a",
        L"1:+",
        L"01:00ff:01 -- a",
        L"1.5:100:0 -- a",
        L"1,000:100:0 -- a",
        L"1e3:100:0 -- a",
        L"\u0663:100:0 -- a",
        L"1:100:0\u00A0-- a",
        L"1:100:0 --\u3000a",
        L"1:100:0 -- \u00E9\U0001F600",
        std::wstring(L"1:100:0 --\0a", 12),
    };
    for (const std::wstring& line : lines) {
        EXPECT_EQ(read_with_stream(line), read_with_line_fields(line)) << ::testing::PrintToString(line);
    }
}

}  // namespace
