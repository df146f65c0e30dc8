// The product executable's path, read from the maker's key on the first call
// and kept for the rest of the run. Its own program, since the first call of
// the process is the one that counts.

#include "uninstaller/product.hpp"
#include "wk/products/catalogue.hpp"

#include "tests/support/scratch_folder.hpp"
#include "tests/support/scratch_key.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProductExePath, IsReadOnceAndKeptForTheRun) {
    // This process's HKEY_LOCAL_MACHINE is a scratch key, so the maker's key is the test's own.
    const wk_test::scratch_key machine(L"product_exe_path");
    const wk_test::predefined_key_redirect redirect(HKEY_LOCAL_MACHINE, machine.get());
    ASSERT_TRUE(redirect.active());
    const wk_test::scratch_folder folder(L"product_exe_path");
    ASSERT_TRUE(folder.write_file(L"Planix.exe"));
    const std::filesystem::path exe = folder.path() / L"Planix.exe";
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, L"Software\\Wendrak");
    ASSERT_TRUE(maker.set_string(L"Planora 6 Path", REG_SZ, exe.native()));
    current_product_code = 518;

    EXPECT_EQ(exe, product_exe_path());

    // Neither a new registration nor the file's removal changes the path.
    ASSERT_TRUE(folder.write_file(L"Other.exe"));
    ASSERT_TRUE(maker.set_string(L"Planora 6 Path", REG_SZ, (folder.path() / L"Other.exe").native()));
    std::filesystem::remove(exe);
    EXPECT_EQ(exe, product_exe_path());
}

}  // namespace
