#include "wk/core/errors.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// The system's own text, as FormatMessageW gives it, line breaks and all.
std::wstring raw_system_text(DWORD code, LANGID language = 0) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 ? std::wstring(buffer) : std::wstring();
    LocalFree(buffer);
    return text;
}

bool ends_in_line_break(const std::wstring& text) {
    return !text.empty() && (text.back() == L'\n' || text.back() == L'\r');
}

TEST(SystemMessage, DropsTheTrailingLineBreaksOfTheSystemText) {
    for (DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_BUSY}}) {
        const std::wstring raw = raw_system_text(code);
        ASSERT_TRUE(ends_in_line_break(raw)) << code;
        const std::wstring text = wk::system_message(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_FALSE(ends_in_line_break(text)) << code;
        EXPECT_EQ(raw.substr(0, text.size()), text) << code;
        EXPECT_EQ(raw.find_last_not_of(L"\r\n") + 1, text.size()) << code;
    }
}

TEST(SystemMessage, UnknownNumberFallsBackToTheGenericFailureText) {
    const DWORD unknown = 0x2000FFFF;
    ASSERT_TRUE(raw_system_text(unknown).empty());
    const std::wstring generic = wk::system_message(static_cast<DWORD>(E_FAIL));
    EXPECT_FALSE(generic.empty());
    EXPECT_NE(L"Error", generic) << "the system has a text for E_FAIL";
    EXPECT_EQ(generic, wk::system_message(unknown));
}

TEST(SystemMessage, LanguageWithoutMessagesIsRetriedWithTheSystemsChoice) {
    const LANGID zulu = MAKELANGID(LANG_ZULU, SUBLANG_DEFAULT);
    SetLastError(0);
    const bool missing = raw_system_text(ERROR_FILE_NOT_FOUND, zulu).empty();
    const DWORD error = GetLastError();
    if (!missing || error != ERROR_RESOURCE_LANG_NOT_FOUND) {
        GTEST_SKIP() << "the system has messages in this language";
    }
    EXPECT_EQ(wk::system_message(ERROR_FILE_NOT_FOUND), wk::system_message(ERROR_FILE_NOT_FOUND, zulu));
}

template <typename Thrower>
std::system_error caught_system_error(Thrower thrower) {
    try {
        thrower();
    } catch (const std::system_error& error) {
        return error;
    }
    ADD_FAILURE() << "nothing was thrown";
    return std::system_error(0, std::generic_category());
}

TEST(Throwers, Win32ErrorsAndHresultsAreSystemErrorsInTheSystemCategory) {
    struct thrown_case {
        const char* name;
        std::system_error error;
        int code;
    };
    const thrown_case cases[] = {
        {"win32", caught_system_error([] { wk::throw_win32_error(ERROR_ACCESS_DENIED); }), 5},
        {"hresult", caught_system_error([] { wk::throw_hresult(E_ACCESSDENIED); }), static_cast<int>(0x80070005)},
        {"com handler", caught_system_error([] { com_error_handler(E_OUTOFMEMORY, nullptr); }),
         static_cast<int>(0x8007000E)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.error.code().value()) << c.name;
        EXPECT_EQ(&std::system_category(), &c.error.code().category()) << c.name;
    }
    EXPECT_LT(cases[1].error.code().value(), 0) << "a failing HRESULT keeps its sign bit";
}

TEST(Throwers, ThrownTypeIsExactlySystemErrorWithAnEmptyWhatArgument) {
    try {
        wk::throw_win32_error(ERROR_INVALID_DATA);
        FAIL() << "nothing was thrown";
    } catch (const std::exception& error) {
        EXPECT_EQ(typeid(std::system_error), typeid(error));
        const std::system_error reference(ERROR_INVALID_DATA, std::system_category(), std::string());
        EXPECT_STREQ(reference.what(), error.what());
    }
}

TEST(Throwers, LogicErrorCarriesTheFixedMessage) {
    try {
        wk::throw_logic_error();
        FAIL() << "nothing was thrown";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("logic error", error.what());
        EXPECT_EQ(typeid(std::logic_error), typeid(error));
    }
}

}  // namespace
