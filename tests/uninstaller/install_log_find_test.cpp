#include "uninstaller/install_log.hpp"

#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/scratch_key.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/registry/reg_key.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The folders of one case: where "UninstallString" points, where the
// uninstaller runs from, where the product's executable is, the current
// folder and a folder below it.
enum place : unsigned { none = 0, listed = 1, program = 2, product = 4, current = 8, below_current = 16 };

enum class key_lock { none, key, values };

struct locator_case {
    const char* name;
    // "<listed>" stands for the listed folder, "<drive>" for the current
    // folder's drive; null: no value.
    const wchar_t* uninstall_string;
    DWORD type;
    key_lock lock;
    bool product_path;  // whether the maker's key names the product's executable
    unsigned logs;      // the places that hold a log
    place found;        // where the log must be found
};

constexpr wchar_t listed_variable[] = L"WK_LOCATOR_LISTED";

std::wstring replaced(std::wstring text, std::wstring_view placeholder, const std::wstring& value) {
    for (std::size_t at = text.find(placeholder); at != std::wstring::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        at += value.size();
    }
    return text;
}

// Each case runs the locator in a probe program copied to the case's own
// "program" folder (the locator's second place is the program's folder), with
// HKEY_LOCAL_MACHINE redirected to the case's own scratch key.
class InstallLogFind : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, root_.get());
        ASSERT_TRUE(listed_setting_.applied());
    }

    std::filesystem::path folder(place where) const {
        switch (where) {
        case listed:
            return scratch_.path() / L"listed";
        case program:
            return scratch_.path() / L"program";
        case product:
            return scratch_.path() / L"product folder";
        case current:
            return scratch_.path() / L"current";
        case below_current:
            return folder(current) / L"sub";
        case none:
            break;
        }
        return {};
    }

    // Lays out the case's folders and keys, runs the probe and returns what
    // it found.
    std::filesystem::path locate(const locator_case& c, const std::wstring& key_path) {
        std::error_code error;
        std::filesystem::remove_all(scratch_.path(), error);
        for (const place where : {listed, program, product, current, below_current}) {
            EXPECT_TRUE(std::filesystem::create_directories(folder(where), error)) << error.message();
            if ((c.logs & where) != 0) {
                EXPECT_TRUE(scratch_.write_file(folder(where) / install_log_name));
            }
        }
        const std::filesystem::path probe = folder(program) / L"Uninstall.exe";
        EXPECT_TRUE(CopyFileW(wk_test::program_beside(L"install_log_find_probe.exe").c_str(), probe.c_str(), TRUE));
        EXPECT_TRUE(scratch_.write_file(folder(product) / L"Planora.exe"));

        const wk_test::writable_key root(HKEY_LOCAL_MACHINE, key_path);
        if (c.product_path) {
            const wk_test::writable_key maker(root.get(), maker_key_path());
            EXPECT_TRUE(maker.set_string(product_path_value(planora_6).c_str(), REG_SZ,
                                         (folder(product) / L"Planora.exe").native()));
        }
        const wk_test::writable_key entry(root.get(), product_uninstall_key(planora_6));
        if (c.uninstall_string != nullptr) {
            const std::wstring value = replaced(replaced(c.uninstall_string, L"<listed>", folder(listed).native()),
                                                L"<drive>", folder(current).root_name().native());
            EXPECT_TRUE(entry.set_string(uninstall_string_value, c.type, value));
        }
        // Owned by SYSTEM, so that no owner's rights are left: every open
        // refused, or only listing the subkeys allowed, so that every query
        // of a value is refused.
        const wchar_t* const lock = c.lock == key_lock::key ? L"O:SYD:P(D;;KA;;;WD)" : L"O:SYD:P(A;;0x8;;;WD)";
        if (c.lock != key_lock::none) {
            EXPECT_TRUE(
                wk_test::apply_security(entry.get(), lock, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION));
        }
        // A probe still running when the time is up is ended here, before the key is unlocked.
        const DWORD exit_code = wk_test::second_process(wk_test::program_file{probe.native()},
                                                        L"\"" + key_path + L"\" \"" + folder(current).native() + L"\"")
                                    .wait(30000);
        if (c.lock != key_lock::none) {
            EXPECT_TRUE(wk_test::apply_security(entry.get(), L"D:(A;;KA;;;WD)", DACL_SECURITY_INFORMATION));
        }
        EXPECT_EQ(DWORD{0}, exit_code);

        std::wstring found = L"(nothing stored)";
        EXPECT_TRUE(wk::reg_key::open_local_machine(key_path).read_string(L"found", found));
        return found;
    }

    const wk_test::scratch_key root_{L"install_log_find"};
    const wk_test::scratch_folder scratch_{L"install_log_find"};
    const wk_test::scoped_environment_variable listed_setting_{listed_variable, folder(listed).native()};
};

TEST_F(InstallLogFind, TriesTheListedProgramAndProductFoldersInTurn) {
    const locator_case cases[] = {
        {"beside the listed file", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::none, true, listed | program | product,
         listed},
        {"expandable value as stored", L"<listed>\\Uninstall.exe", REG_EXPAND_SZ, key_lock::none, true,
         listed | program, listed},
        {"listed folder without a log", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::none, true, program | product,
         program},
        {"only the product's folder", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::none, true, product, product},
        {"no log anywhere", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::none, true, none, none},
        {"no value", nullptr, REG_SZ, key_lock::none, true, program | product, program},
        {"quoted value, not unquoted", L"\"<listed>\\Uninstall.exe\"", REG_SZ, key_lock::none, true, listed | product,
         product},
        {"variable, not expanded", L"%WK_LOCATOR_LISTED%\\Uninstall.exe", REG_EXPAND_SZ, key_lock::none, true,
         listed | product, product},
        // A path without a folder, or one that the current folder or drive
        // completes, would name a log in or below the current folder: that
        // place is not tried.
        {"empty value", L"", REG_SZ, key_lock::none, true, current, none},
        {"bare file name", L"Uninstall.exe", REG_SZ, key_lock::none, true, current, none},
        {"value relative to the current folder", L".\\Uninstall.exe", REG_SZ, key_lock::none, true, current | program,
         program},
        {"value in a folder below the current one", L"sub\\Uninstall.exe", REG_SZ, key_lock::none, true,
         below_current | product, product},
        {"value relative to the current drive", L"<drive>Uninstall.exe", REG_SZ, key_lock::none, true, current, none},
        {"no product path", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::none, false, current, none},
        // A refused key or value is a place without a log, not a failure.
        {"uninstall key refused", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::key, true, listed | program, program},
        {"its values refused", L"<listed>\\Uninstall.exe", REG_SZ, key_lock::values, true, listed | product, product},
    };
    int index = 0;
    for (const locator_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path found = locate(c, root_.path() + L"\\case" + std::to_wstring(++index));
        if (c.found == none) {
            EXPECT_EQ(L"", found.native());
            continue;
        }
        const std::filesystem::path expected = folder(c.found) / install_log_name;
        std::error_code error;
        EXPECT_TRUE(std::filesystem::equivalent(expected, found, error)) << found << " " << error.message();
    }
}

}  // namespace
