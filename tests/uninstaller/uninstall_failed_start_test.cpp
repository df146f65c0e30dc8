// The whole uninstall step when the product's recorded executable is a
// folder: the start fails, and the step goes on as if it had run.
#include "uninstaller/uninstall_app.hpp"

#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"
#include "uninstaller/product_conventions.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wk_test::entry_exists;

TEST(UninstallFailedStart, TakesTheMutexAgainAndRemovesTheItems) {
    const wk_test::scratch_folder scratch(L"uninstall_failed_start");
    ASSERT_TRUE(scratch.created());
    wk_test::prepared_app prepared;
    const wk_test::stand_in_product product(scratch.path());
    const wk_test::registered_product registry(product.exe().parent_path());
    ASSERT_TRUE(registry.active());
    uninstall_app& app = prepared.app;
    const fs::path install = scratch.path() / L"Install";
    const fs::path file = install / L"file.dll";
    fs::create_directories(install);
    ASSERT_TRUE(wk_test::make_file(file));
    app.log_path = install / install_log_name;
    ASSERT_TRUE(wk_test::make_file(app.log_path));
    app.install_log.items = {{0, install.native(), 0}, {1, file.native(), 0}, {5, L"", 0}};

    EXPECT_TRUE(app.uninstall(false));
    EXPECT_TRUE(product.record().empty());
    EXPECT_TRUE(app.instance_mutex.owned());
    EXPECT_FALSE(wk_test::prepared_app::mutex_free_for_others());
    EXPECT_EQ(0, app.pending_dir_levels);
    EXPECT_FALSE(entry_exists(app.log_path));
    EXPECT_FALSE(entry_exists(install));
    EXPECT_FALSE(registry.has_product_entry());
}

}  // namespace
