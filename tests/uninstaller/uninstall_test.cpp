// The whole uninstall step with the stand-in product installed: this
// process's HKEY_LOCAL_MACHINE names it as the product's executable, which
// the step reads once per process.
#include "uninstaller/uninstall_app.hpp"

#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"
#include "uninstaller/product_conventions.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
namespace stand_in = wk_test::stand_in;
using wk_test::entry_exists;
using wk_test::make_file;

class Uninstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<wk_test::scratch_folder>(L"uninstall");
        product_ = std::make_unique<wk_test::stand_in_product>(scratch_->path());
        registry_ = std::make_unique<wk_test::registered_product>(product_->exe());
    }
    static void TearDownTestSuite() {
        registry_.reset();
        product_.reset();
        scratch_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(product_->copied());
        ASSERT_TRUE(registry_->active());
        product_->clear_record();
        registry_->add_uninstall_entries();
        fs::create_directories(install_);
    }

    // The command line that the product was started with; empty when it did
    // not run.
    std::wstring product_command_line() const {
        const auto record = product_->record();
        const auto line = record.find(stand_in::command_line);
        return line != record.end() ? line->second : std::wstring();
    }
    std::wstring product_command_line(const wchar_t* switches) const {
        return L"\"" + product_->exe().native() + L"\"" + switches;
    }

    static inline std::unique_ptr<wk_test::scratch_folder> scratch_;
    static inline std::unique_ptr<wk_test::stand_in_product> product_;
    static inline std::unique_ptr<wk_test::registered_product> registry_;

    const fs::path install_ = scratch_->path() / L"Install";
    wk_test::prepared_app prepared_;
    uninstall_app& app_ = prepared_.app;
};

TEST_F(Uninstall, WithoutALogUnregistersTheProductAndRemovesNothing) {
    const fs::path file = install_ / L"file.dll";
    ASSERT_TRUE(make_file(file));
    app_.install_log.items = {{0, install_.native(), 0}, {1, file.native(), 0}, {5, L"", 0}};

    EXPECT_TRUE(app_.uninstall(false));
    EXPECT_EQ(product_command_line(unregister_switch), product_command_line());
    EXPECT_EQ(-1, app_.pending_dir_levels);
    EXPECT_TRUE(entry_exists(file));
    EXPECT_TRUE(registry_->has_product_entry());
    EXPECT_TRUE(app_.instance_mutex.owned());
}

TEST_F(Uninstall, DeletesAnEmptyLogEvenWhenReadOnly) {
    app_.log_path = install_ / install_log_name;
    ASSERT_TRUE(make_file(app_.log_path, FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(app_.uninstall(false));
    EXPECT_EQ(product_command_line(unregister_switch), product_command_line());
    EXPECT_EQ(0, app_.pending_dir_levels);
    EXPECT_FALSE(entry_exists(app_.log_path));
    EXPECT_TRUE(entry_exists(install_));
    EXPECT_TRUE(registry_->has_product_entry());
}

TEST_F(Uninstall, DeletesTheLogAndThenTheItemsItListsAsTheUserChose) {
    struct choice_case {
        bool keep_private;
        const wchar_t* switches;
        bool private_parameter_kept;
    };
    const choice_case cases[] = {
        {false, unregister_switch, false},
        {true, unregister_file_types_switch, true},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.keep_private ? "private parameters kept" : "private parameters removed");
        product_->clear_record();
        registry_->add_uninstall_entries();
        // The log lies in the installation's folder, which can go only once
        // the log has gone.
        app_.log_path = install_ / install_log_name;
        const fs::path file = install_ / L"file.dll";
        const fs::path settings = install_ / L"settings.ini";
        ASSERT_TRUE(make_file(app_.log_path));
        ASSERT_TRUE(make_file(file));
        ASSERT_TRUE(make_file(settings));
        app_.install_log.items = {
            {0, install_.native(), 0}, {1, file.native(), 0}, {5, L"", 0}, {1, settings.native(), 3}};

        EXPECT_TRUE(app_.uninstall(c.keep_private));
        EXPECT_EQ(product_command_line(c.switches), product_command_line());
        EXPECT_EQ(0, app_.pending_dir_levels);
        EXPECT_TRUE(app_.install_log.items.empty());
        EXPECT_FALSE(entry_exists(app_.log_path));
        EXPECT_FALSE(entry_exists(file));
        EXPECT_EQ(c.private_parameter_kept, entry_exists(settings));
        EXPECT_EQ(c.private_parameter_kept, entry_exists(install_));
        EXPECT_FALSE(registry_->has_product_entry());
        EXPECT_TRUE(registry_->has_other_entry());
        DeleteFileW(settings.c_str());
        fs::create_directories(install_);
    }
}

}  // namespace
