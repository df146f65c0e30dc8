#include "wk/registry/reg_key.hpp"

#include "tests/support/scratch_key.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A scratch key under HKEY_LOCAL_MACHINE of the test prefix, removed afterwards.
class RegKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, scratch_.get()); }

    // Stores exactly the bytes given. RegSetValueExW (on Windows as under
    // Wine) looks at the unit right after a string's counted bytes and counts
    // it too when it is a NUL that the caller "forgot"; a guard that is no NUL
    // keeps whatever lies after the caller's bytes from deciding that.
    void set_bytes(const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes) {
        std::vector<BYTE> guarded(bytes);
        guarded.insert(guarded.end(), {0xFF, 0xFF});
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(scratch_.get(), name, 0, type, bytes.empty() ? nullptr : guarded.data(),
                                                static_cast<DWORD>(bytes.size())));
    }

    wk::reg_key open() const { return wk::reg_key::open_local_machine(subkey_); }

    const wk_test::scratch_key scratch_{L"reg_key"};
    const std::wstring subkey_ = scratch_.path();
};

// UTF-16LE bytes of the units, as the registry stores them.
std::vector<BYTE> utf16_bytes(std::wstring_view units) {
    std::vector<BYTE> bytes;
    for (wchar_t unit : units) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    return bytes;
}

TEST_F(RegKeyTest, MissingSubkeyGivesAnEmptyHolder) {
    const wk::reg_key key = wk::reg_key::open_local_machine(subkey_ + L"\\missing");
    EXPECT_FALSE(key);
    EXPECT_EQ(nullptr, key.get());
}

TEST_F(RegKeyTest, SubkeyThatMayNotBeOpenedThrowsAccessDenied) {
    const wk_test::writable_key locked(scratch_.get(), L"locked");
    ASSERT_NE(nullptr, locked.get());
    // Owned by SYSTEM and denied to everyone: not even the owner's implicit
    // rights are left for a MAXIMUM_ALLOWED open.
    ASSERT_TRUE(wk_test::apply_security(locked.get(), L"O:SYD:P(D;;KA;;;WD)",
                                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION));
    try {
        wk::reg_key::open_local_machine(subkey_ + L"\\locked");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::system_error& error) {
        EXPECT_EQ(ERROR_ACCESS_DENIED, error.code().value());
        EXPECT_EQ(&std::system_category(), &error.code().category());
    }
    ASSERT_TRUE(wk_test::apply_security(locked.get(), L"D:(A;;KA;;;WD)", DACL_SECURITY_INFORMATION));
}

TEST_F(RegKeyTest, QueryThatIsRefusedThrowsFromReadsAndGivesFalseWhenTried) {
    const wk_test::writable_key limited(scratch_.get(), L"limited");
    ASSERT_TRUE(limited.set_dword(L"number", 7));
    ASSERT_TRUE(limited.set_string(L"text", REG_SZ, L"x"));
    // Everyone may list the subkeys, nobody may read the values: the
    // MAXIMUM_ALLOWED open succeeds, its queries are refused.
    ASSERT_TRUE(wk_test::apply_security(limited.get(), L"O:SYD:P(A;;0x8;;;WD)",
                                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION));
    {
        const wk::reg_key key = wk::reg_key::open_local_machine(subkey_ + L"\\limited");
        ASSERT_TRUE(key);
        std::wstring text = L"kept";
        DWORD number = 42;
        const struct {
            const char* name;
            std::function<void()> read;
        } reads[] = {
            {"read_string", [&] { key.read_string(L"text", text); }},
            {"read_dword", [&] { key.read_dword(L"number", number); }},
        };
        for (const auto& r : reads) {
            try {
                r.read();
                ADD_FAILURE() << r.name << ": nothing was thrown";
            } catch (const std::system_error& error) {
                EXPECT_EQ(ERROR_ACCESS_DENIED, error.code().value()) << r.name;
                EXPECT_EQ(&std::system_category(), &error.code().category()) << r.name;
            }
        }
        EXPECT_FALSE(key.try_read_dword(L"number", number));
        EXPECT_EQ(L"kept", text);
        EXPECT_EQ(42u, number);
    }
    ASSERT_TRUE(wk_test::apply_security(limited.get(), L"D:(A;;KA;;;WD)", DACL_SECURITY_INFORMATION));
}

TEST_F(RegKeyTest, ExistingSubkeyIsHeld) {
    const wk::reg_key key = open();
    EXPECT_TRUE(key);
}

TEST_F(RegKeyTest, ReadStringFollowsTheSizeAndTypeRules) {
    using namespace std::string_literals;
    struct string_case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
        bool result;
        std::wstring text;
    };
    const string_case cases[] = {
        {L"with_nul", REG_SZ, utf16_bytes(L"abc\0"s), true, L"abc"},
        {L"without_nul", REG_SZ, utf16_bytes(L"abc"), false, L""},
        {L"zero_bytes", REG_SZ, {}, true, L""},
        {L"only_nul", REG_SZ, utf16_bytes(L"\0"s), true, L""},
        {L"odd_size", REG_SZ, {'a', 0, 'b', 0, 'c', 0, 0}, false, L""},
        {L"inner_nul", REG_SZ, utf16_bytes(L"a\0b\0"s), true, L"a\0b"s},
        {L"expand_unexpanded", REG_EXPAND_SZ, utf16_bytes(L"%SystemRoot%\\x\0"s), true, L"%SystemRoot%\\x"},
        {L"multi", REG_MULTI_SZ, utf16_bytes(L"a\0\0"s), false, L""},
        {L"binary", REG_BINARY, utf16_bytes(L"abc\0"s), false, L""},
        {L"dword", REG_DWORD, {7, 0, 0, 0}, false, L""},
    };
    for (const auto& c : cases) {
        set_bytes(c.name, c.type, c.bytes);
    }
    const wk::reg_key key = open();
    for (const auto& c : cases) {
        std::wstring out = L"unchanged";
        EXPECT_EQ(c.result, key.read_string(c.name, out)) << c.name;
        EXPECT_EQ(c.result ? c.text : L"unchanged", out) << c.name;
    }
}

TEST_F(RegKeyTest, ReadDwordTakesOnlyFourByteDwords) {
    struct dword_case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
        bool result;
        DWORD value;
    };
    const dword_case cases[] = {
        {L"seven", REG_DWORD, {7, 0, 0, 0}, true, 7},
        {L"qword", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {L"big_endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 7}, false, 0},
        {L"string", REG_SZ, utf16_bytes(std::wstring(L"7\0", 2)), false, 0},
    };
    for (const auto& c : cases) {
        set_bytes(c.name, c.type, c.bytes);
    }
    const wk::reg_key key = open();
    for (const auto& c : cases) {
        DWORD out = 0xDEADBEEF;
        EXPECT_EQ(c.result, key.read_dword(c.name, out)) << c.name;
        EXPECT_EQ(c.result ? c.value : 0xDEADBEEF, out) << c.name;
        DWORD tried = 0xDEADBEEF;
        EXPECT_EQ(c.result, key.try_read_dword(c.name, tried)) << c.name;
        EXPECT_EQ(out, tried) << c.name;
    }
}

TEST_F(RegKeyTest, ShortDwordThrowsInvalidDataOrGivesFalseWhenTried) {
    set_bytes(L"short", REG_DWORD, {7, 0});
    const wk::reg_key key = open();
    DWORD out = 42;
    try {
        key.read_dword(L"short", out);
        FAIL() << "nothing was thrown";
    } catch (const std::system_error& error) {
        EXPECT_EQ(ERROR_INVALID_DATA, error.code().value());
        EXPECT_EQ(&std::system_category(), &error.code().category());
    }
    EXPECT_FALSE(key.try_read_dword(L"short", out));
    EXPECT_EQ(42u, out);
}

TEST_F(RegKeyTest, MissingValueGivesFalseFromEveryReader) {
    const wk::reg_key key = open();
    std::wstring text = L"kept";
    DWORD number = 42;
    EXPECT_FALSE(key.read_string(L"missing", text));
    EXPECT_FALSE(key.read_dword(L"missing", number));
    EXPECT_FALSE(key.try_read_dword(L"missing", number));
    EXPECT_EQ(L"kept", text);
    EXPECT_EQ(42u, number);
}

TEST_F(RegKeyTest, DeleteTreeOfMissingSubkeyReturnsFileNotFound) {
    const wk::reg_key key = open();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.delete_tree(L"missing"));
}

TEST_F(RegKeyTest, DeleteTreeRemovesTheSubkeyWithItsSubkeysAndValues) {
    ASSERT_TRUE(wk_test::writable_key(scratch_.get(), L"tree\\inner\\leaf").set_dword(L"v", 1));

    const wk::reg_key key = open();
    EXPECT_EQ(ERROR_SUCCESS, key.delete_tree(L"tree"));
    EXPECT_FALSE(wk::reg_key::open_local_machine(subkey_ + L"\\tree"));
}

// Whether the handle still stands for an open key.
bool is_open(HKEY handle) {
    return RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

TEST_F(RegKeyTest, HolderMovesItsHandleAndClosesItOnce) {
    HKEY handle = nullptr;
    wk::reg_key owner;
    {
        wk::reg_key first = open();
        handle = first.get();
        wk::reg_key second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(handle, second.get());
        owner = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(handle, owner.get());
    }
    EXPECT_TRUE(is_open(handle)) << "a holder moved from closed the handle";
    owner = wk::reg_key();
    EXPECT_FALSE(owner);
    EXPECT_FALSE(is_open(handle)) << "assigning over the holder left its handle open";
}

}  // namespace
