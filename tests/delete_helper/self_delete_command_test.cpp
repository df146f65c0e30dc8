// The command interpreter's start that deletes the helper's file: always the
// system folder's cmd.exe, named as the program and quoted, started in the
// system folder, AutoRun and delayed expansion off, and never a path that
// the interpreter would expand.
#include "delete_helper/self_delete_command.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr wchar_t system_folder[] = L"C:\\windows\\system32";
constexpr wchar_t interpreter[] = L"C:\\windows\\system32\\cmd.exe";

struct command_case {
    const char* what;
    std::wstring file;
    // None: not handed to the interpreter; empty: the expected form with the
    // file put in.
    std::optional<std::wstring> command_line;
};

const command_case command_cases[] = {
    {"a plain path", L"C:\\Users\\zo\\AppData\\Local\\Temp\\wk-1a2b3.tmp",
     L"\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c del \"C:\\Users\\zo\\AppData\\Local\\Temp\\wk-1a2b3.tmp\" > "
     L"nul"},
    {"blanks, ampersand and caret stay inside the quotes", L"C:\\Temp dir\\a&b^c\\wk-00000.tmp",
     L"\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c del \"C:\\Temp dir\\a&b^c\\wk-00000.tmp\" > nul"},
    {"a variable of the environment", L"C:\\Temp\\%WKX%\\wk-54321.tmp", std::nullopt},
    {"a lone percent sign", L"C:\\Temp\\100%\\wk-54321.tmp", std::nullopt},
    {"a delayed-expansion variable", L"C:\\Temp\\!WKX!\\wk-54321.tmp", std::nullopt},
    // The command line holds 55 units besides the file's path, here "C:\" and
    // the name; with its NUL it must fit 520 units.
    {"a command line of 519 units", L"C:\\" + std::wstring(519 - 55 - 3, L'f'), L""},
    {"a command line of 520 units", L"C:\\" + std::wstring(520 - 55 - 3, L'f'), std::nullopt},
};

TEST(SelfDeleteCommand, IsTheSystemInterpreterWithoutAutoRunOrExpansionOnAQuotedPath) {
    for (const command_case& c : command_cases) {
        SCOPED_TRACE(c.what);
        const std::optional<interpreter_start> start = self_delete_command(system_folder, c.file);
        ASSERT_EQ(c.command_line.has_value(), start.has_value());
        if (!start) {
            continue;
        }
        EXPECT_EQ(interpreter, start->application);
        EXPECT_EQ(system_folder, start->current_folder);
        const std::wstring expected = c.command_line->empty() ? L"\"" + std::wstring(interpreter) +
                                                                    L"\" /d /v:off /c del \"" + c.file + L"\" > nul"
                                                              : *c.command_line;
        EXPECT_EQ(expected, start->command_line);
        EXPECT_LT(start->command_line.size(), self_delete_command_capacity);
    }
}

}  // namespace
