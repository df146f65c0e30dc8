#include "uninstaller/install_log.hpp"

#include "wk/fs/program_path.hpp"
#include "wk/products/catalogue.hpp"

#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wk_test::entry_exists;
using wk_test::make_file;

// Makes a folder the current one while it lives.
class current_folder {
public:
    explicit current_folder(const fs::path& folder) : previous_(fs::current_path()) {
        made_ = SetCurrentDirectoryW(folder.c_str()) != FALSE;
    }
    current_folder(const current_folder&) = delete;
    current_folder& operator=(const current_folder&) = delete;
    ~current_folder() { SetCurrentDirectoryW(previous_.c_str()); }

    bool made() const { return made_; }

private:
    fs::path previous_;
    bool made_ = false;
};

// The application object with its log, a scratch folder for the installed
// files, and the product's registry entries in this process's own
// HKEY_LOCAL_MACHINE. Every removal here lies outside this program's own
// folders, so the count of leftover levels stays 0.
class InstallLogRemoveItems : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        ASSERT_TRUE(registry_.active());
    }

    fs::path at(const std::wstring& name) const { return scratch_.path() / name; }

    void add(log_item_kind kind, const fs::path& path, log_item_category category = 0) {
        items().push_back({kind, path.native(), category});
    }

    std::vector<log_item>& items() { return prepared_.app.install_log.items; }

    // Runs the removal; false when it left a count other than 0 or items.
    bool remove(bool keep_private) {
        prepared_.app.install_log.remove_items(prepared_.app.pending_dir_levels, keep_private);
        return prepared_.app.pending_dir_levels == 0 && items().empty();
    }

    const wk_test::scratch_folder scratch_{L"install_log_remove_items"};
    const wk_test::registered_product registry_{L"C:\\Planora\\Planora.exe"};
    wk_test::prepared_app prepared_;
};

TEST_F(InstallLogRemoveItems, KindsAndCategoriesChooseWhatGoes) {
    struct item_case {
        log_item_kind kind;
        log_item_category category;
        bool removed;               // without the private parameters kept
        bool removed_keep_private;  // with them kept
    };
    const item_case cases[] = {
        // Folders go whatever their category says.
        {0, 0, true, true},
        {0, 2, true, true},
        {0, 3, true, true},
        {0, -1, true, true},
        // Files: category 2 never goes, category 3 stays with the private
        // parameters, every other category goes.
        {1, 0, true, true},
        {1, 1, true, true},
        {1, 2, false, false},
        {1, 3, true, false},
        {1, 4, true, true},
        {1, 254, true, true},
        {1, -1, true, true},
        {2, 2, false, false},
        {2, 3, true, false},
        {2, -1, true, true},
        {3, 2, false, false},
        {3, 3, true, false},
        {3, 0, true, true},
        {4, 2, false, false},
        {4, 3, true, false},
        {4, 5, true, true},
        // Kind 6 removes nothing, even when it carries a path.
        {6, 0, false, false},
        {6, -1, false, false},
    };
    for (const bool keep_private : {false, true}) {
        SCOPED_TRACE(keep_private ? "private parameters kept" : "private parameters removed");
        std::vector<fs::path> paths;
        for (const item_case& c : cases) {
            const fs::path path = at(L"kind " + std::to_wstring(c.kind) + L" category " + std::to_wstring(c.category));
            ASSERT_TRUE(c.kind == log_kind::folder ? CreateDirectoryW(path.c_str(), nullptr) : make_file(path));
            add(c.kind, path, c.category);
            paths.push_back(path);
        }
        EXPECT_TRUE(remove(keep_private));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const item_case& c = cases[i];
            EXPECT_EQ(keep_private ? c.removed_keep_private : c.removed, !entry_exists(paths[i]))
                << "kind " << c.kind << ", category " << c.category;
            DeleteFileW(paths[i].c_str());
        }
    }
}

TEST_F(InstallLogRemoveItems, WalksFromTheLastItemToTheFirst) {
    const fs::path folder = at(L"folder");
    const fs::path file = folder / L"file.dll";
    struct order_case {
        const char* what;
        std::vector<log_item> items;
        bool folder_removed;
    };
    const order_case cases[] = {
        {"folder listed before its file", {{0, folder.native(), 0}, {1, file.native(), 0}}, true},
        {"folder listed after its file", {{1, file.native(), 0}, {0, folder.native(), 0}}, false},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(make_file(file));
        items() = c.items;
        EXPECT_TRUE(remove(false));
        EXPECT_FALSE(entry_exists(file));
        EXPECT_EQ(c.folder_removed, !entry_exists(folder));
        RemoveDirectoryW(folder.c_str());
    }
}

TEST_F(InstallLogRemoveItems, ProductKeyGoesWithItsSubkeysAndTheWalkGoesOn) {
    struct key_case {
        const char* what;
        product_code code;
        bool entry_there;
        bool entry_left;
    };
    const key_case cases[] = {
        {"the product's entry", 518, true, false},
        {"no entry to remove", 518, false, false},
        {"a product outside the catalogue", 0, true, true},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        registry_.add_uninstall_entries();
        if (!c.entry_there) {
            ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_LOCAL_MACHINE, wk_test::product_entry.c_str()));
        }
        current_product_code = c.code;
        const fs::path file = at(L"walked last.dll");
        ASSERT_TRUE(make_file(file));
        // Two kind-5 items: the first one walked removes the entry, the
        // second finds nothing; the item's text plays no part.
        add(1, file);
        items().push_back({5, L"", 0});
        items().push_back({5, L"Tessaro 8", 0});
        EXPECT_TRUE(remove(false));
        current_product_code = 518;
        EXPECT_EQ(c.entry_left, registry_.has_product_entry());
        EXPECT_TRUE(registry_.has_other_entry());
        EXPECT_FALSE(entry_exists(file)) << "the walk ended early";
    }
}

TEST_F(InstallLogRemoveItems, SkipsPathsThatDoNotSayWhatTheyName) {
    // Files of the same names stand where the items would lead from the
    // scratch folder as the current one: in it, and on its drive.
    ASSERT_TRUE(CreateDirectoryW(at(L"sub").c_str(), nullptr));
    const std::wstring drive = scratch_.path().native().substr(0, 2);
    const std::wstring from_root = scratch_.path().native().substr(2);
    struct relative_case {
        log_item_kind kind;
        std::wstring item;
        const wchar_t* file;  // the scratch folder's entry that the item would resolve to
    };
    const relative_case cases[] = {
        {1, L"plain.dll", L"plain.dll"},
        {2, L".\\dotted.dll", L"dotted.dll"},
        {3, L"sub\\nested.dll", L"sub\\nested.dll"},
        {4, from_root + L"\\rooted.dll", L"rooted.dll"},
        {1, drive + L"drive relative.dll", L"drive relative.dll"},
        {0, L"sub\\empty", L"sub\\empty"},
    };
    for (const relative_case& c : cases) {
        ASSERT_TRUE(c.kind == log_kind::folder ? CreateDirectoryW(at(c.file).c_str(), nullptr) : make_file(at(c.file)));
        add(c.kind, c.item);
    }
    // Fully qualified spellings of the same kind of entries do go.
    const std::wstring forward_slashes = at(L"forward slashes.dll").generic_wstring();
    ASSERT_TRUE(make_file(forward_slashes));
    add(1, forward_slashes);
    ASSERT_TRUE(make_file(at(L"verbatim.dll")));
    add(1, L"\\\\?\\" + at(L"verbatim.dll").native());
    {
        const current_folder scratch_current(scratch_.path());
        ASSERT_TRUE(scratch_current.made());
        EXPECT_TRUE(remove(false));
    }
    for (const relative_case& c : cases) {
        EXPECT_TRUE(entry_exists(at(c.file))) << fs::path(c.item).string();
    }
    EXPECT_FALSE(entry_exists(forward_slashes));
    EXPECT_FALSE(entry_exists(at(L"verbatim.dll")));

    // Cut at a NUL, as the system would cut them, these would name entries
    // that the log does not list.
    ASSERT_TRUE(make_file(at(L"listed before the NUL.dll")));
    add(1, at(L"listed before the NUL.dll").native() + std::wstring(1, L'\0') + L".bak");
    ASSERT_TRUE(CreateDirectoryW(at(L"empty before the NUL").c_str(), nullptr));
    add(0, at(L"empty before the NUL").native() + std::wstring(1, L'\0') + L"\\sub");
    EXPECT_TRUE(remove(false));
    EXPECT_TRUE(entry_exists(at(L"listed before the NUL.dll")));
    EXPECT_TRUE(entry_exists(at(L"empty before the NUL")));

    // Resolved against this program's own folder as the current one, the
    // folder item "." would be the first level to count.
    const current_folder own_current(wk::program_path().parent_path());
    ASSERT_TRUE(own_current.made());
    add(0, L".");
    EXPECT_TRUE(remove(false));
}

}  // namespace
