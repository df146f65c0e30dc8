#include "wk/products/catalogue.hpp"

#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/scratch_key.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace {

TEST(ProductRegistryName, MapsEveryCodeOfTheCatalogue) {
    // The first and last code of every range, and the signed extremes, which
    // compare as large unsigned numbers.
    struct name_case {
        product_code code;
        const wchar_t* name;  // null: outside the catalogue
    };
    const name_case cases[] = {
        {0, nullptr},          {1, nullptr},          {2, L"Gavrel"},       {257, L"Gavrel"},     {258, L"Gavrel 2"},
        {259, L"Gavrel 3"},    {260, L"Planora 6"},   {516, L"Planora 6"},  {517, L"Planora 5"},  {518, L"Planora 6"},
        {771, L"Planora 6"},   {772, nullptr},        {773, nullptr},       {774, L"Tessaro 6"},  {775, L"Tessaro 7"},
        {776, L"Tessaro 8"},   {777, nullptr},        {1029, nullptr},      {1030, L"Ramplet 6"}, {1031, L"Ramplet 7"},
        {1032, nullptr},       {1283, nullptr},       {1284, L"Quorvel 4"}, {1285, L"Quorvel 5"}, {1286, L"Quorlin"},
        {INT_MAX, L"Quorlin"}, {INT_MIN, L"Quorlin"}, {-1, L"Quorlin"},
    };
    for (const name_case& c : cases) {
        if (c.name != nullptr) {
            EXPECT_EQ(c.name, product_registry_name(c.code)) << c.code;
            continue;
        }
        try {
            product_registry_name(c.code);
            ADD_FAILURE() << c.code << " gave a name";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ("logic error", error.what()) << c.code;
        }
    }
}

TEST(CurrentProductCode, IsZeroUntilTheApplicationSetsIt) {
    EXPECT_EQ(0, current_product_code);
}

// This process's HKEY_LOCAL_MACHINE points at a scratch key, so that the
// maker's key Software\Wendrak is the test's own.
class ProductInstallPath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, root_.get());
        ASSERT_TRUE(redirect_.active());
        // A file and a folder to point at.
        ASSERT_TRUE(scratch_.created());
        ASSERT_TRUE(scratch_.write_file(L"planora.exe"));
        ASSERT_TRUE(scratch_.write_file(L"%WK_CATALOGUE_DIR%.exe"));
    }

    wk_test::scratch_key root_{L"catalogue"};
    wk_test::predefined_key_redirect redirect_{HKEY_LOCAL_MACHINE, root_.get()};
    const wk_test::scratch_folder scratch_{L"catalogue"};
    const std::wstring folder_ = scratch_.path().native();
};

TEST_F(ProductInstallPath, IsEmptyWithoutTheMakersKeyEvenForAnUnknownCode) {
    EXPECT_TRUE(product_install_path(518).empty());
    EXPECT_TRUE(product_install_path(0).empty());
}

TEST_F(ProductInstallPath, ReturnsOnlyAnExistingPathExactlyAsStored) {
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, maker_key_path());
    ASSERT_NE(nullptr, maker.get());
    const wk_test::scoped_environment_variable catalogue_dir(L"WK_CATALOGUE_DIR", folder_);
    ASSERT_TRUE(catalogue_dir.applied());

    const std::wstring file = folder_ + L"\\planora.exe";
    // Forward slashes show that the stored text comes back untouched.
    std::wstring slashed = file;
    for (wchar_t& unit : slashed) {
        if (unit == L'\\') {
            unit = L'/';
        }
    }
    struct path_case {
        const char* what;
        DWORD type;
        std::wstring stored;
        std::wstring expected;
    };
    const path_case cases[] = {
        {"existing file", REG_SZ, file, file},
        {"existing file, other separators", REG_SZ, slashed, slashed},
        {"existing folder", REG_SZ, folder_, folder_},
        {"missing file", REG_SZ, folder_ + L"\\missing.exe", L""},
        {"quoted path", REG_SZ, L"\"" + file + L"\"", L""},
        {"empty text", REG_SZ, L"", L""},
        {"expandable, not expanded", REG_EXPAND_SZ, L"%WK_CATALOGUE_DIR%\\planora.exe", L""},
        {"expandable naming a literal file", REG_EXPAND_SZ, folder_ + L"\\%WK_CATALOGUE_DIR%.exe",
         folder_ + L"\\%WK_CATALOGUE_DIR%.exe"},
    };
    for (const path_case& c : cases) {
        ASSERT_TRUE(maker.set_string(product_path_value(518).c_str(), c.type, c.stored)) << c.what;
        EXPECT_EQ(c.expected, product_install_path(518).native()) << c.what;
    }
}

TEST_F(ProductInstallPath, ReadsTheValueNamedAfterTheProductOnly) {
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, maker_key_path());
    ASSERT_NE(nullptr, maker.get());
    const std::wstring file = folder_ + L"\\planora.exe";
    ASSERT_TRUE(maker.set_string(L"Planora 5 Path", REG_SZ, file));

    EXPECT_EQ(file, product_install_path(517).native());
    EXPECT_TRUE(product_install_path(518).empty());
    // A code outside the catalogue gives the empty path, not an exception.
    EXPECT_TRUE(product_install_path(772).empty());
}

TEST_F(ProductInstallPath, IsEmptyForAValueThatIsNoText) {
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, maker_key_path());
    ASSERT_TRUE(maker.set_dword(product_path_value(518).c_str(), 1));
    EXPECT_TRUE(product_install_path(518).empty());
}

TEST_F(ProductInstallPath, IsEmptyWhenTheMakersKeyMayNotBeOpened) {
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, maker_key_path());
    ASSERT_TRUE(maker.set_string(product_path_value(518).c_str(), REG_SZ, folder_ + L"\\planora.exe"));
    // Owned by SYSTEM and denied to everyone, so that not even an owner's
    // implicit rights are left.
    ASSERT_TRUE(wk_test::apply_security(maker.get(), L"O:SYD:P(D;;KA;;;WD)",
                                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION));
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegOpenKeyExW(HKEY_LOCAL_MACHINE, maker_key_path().c_str(), 0, MAXIMUM_ALLOWED, &opened));
    EXPECT_TRUE(product_install_path(518).empty());
    ASSERT_TRUE(wk_test::apply_security(maker.get(), L"D:(A;;KA;;;WD)", DACL_SECURITY_INFORMATION));
}

}  // namespace
