// The uninstaller's version block read back from the program's file with the
// system's version functions: fixed part, string values and translation.

#include "tests/resources/resource_read.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace {

using resources_test::byte_reader;

using resources_test::neutral_default;

// The block as GetFileVersionInfoW copies it out of this program's file.
std::vector<std::byte> own_version_block() {
    // Zeroed buffer. GetModuleFileNameW with a null module gives the path of the running
    // executable.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    // GetFileVersionInfoSizeW returns 0 when the file has no version resource, which leaves the
    // block empty.
    std::vector<std::byte> block(GetFileVersionInfoSizeW(path, &ignored));
    // A missing resource and a failed copy both give an empty vector, so later queries find
    // nothing.
    if (block.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data())) {
        return {};
    }
    return block;
}

// The value under the sub-block path, or an empty span.
std::span<const std::byte> query(const std::vector<std::byte>& block, const std::wstring& sub_block) {
    void* value = nullptr;
    UINT length = 0;
    // VerQueryValueW points into block itself, so the returned span lives only as long as block. A
    // failed query or a null value gives an empty span.
    if (!VerQueryValueW(block.data(), sub_block.c_str(), &value, &length) || value == nullptr) {
        return {};
    }
    // string_value ignores this length, which for string values counts characters rather than
    // bytes, and reads up to the NUL instead.
    return {static_cast<const std::byte*>(value), length};
}

// A string value of the block's one string table, without its NUL; empty when missing.
std::wstring string_value(const std::vector<std::byte>& block, const wchar_t* name) {
    // 040004b0 is the neutral LANGID 0x0400 followed by code page 0x04B0, the same pair the
    // Translation test expects.
    const std::span<const std::byte> value = query(block, std::wstring(L"\\StringFileInfo\\040004b0\\") + name);
    return value.empty() ? std::wstring() : std::wstring(reinterpret_cast<const wchar_t*>(value.data()));
}

// A node of the block: its key and where its children lie.
struct version_node {
    // The node's NUL-terminated UTF-16 key, such as "StringFileInfo".
    std::wstring key;
    // Offset of the first child: past the key, the value and the padding after each.
    std::size_t children = 0;
    // Offset just past the node, from its wLength field. Trailing padding is not included.
    std::size_t end = 0;
};

// Each node starts with wLength, wValueLength and wType, then its key, padding to 4 bytes, the
// value and padding again; children follow. With wType 1 the value is text and its length counts
// UTF-16 units, so it is doubled to bytes. With wType 0 the length is in bytes.
version_node node_at(std::span<const std::byte> block, std::size_t offset) {
    byte_reader reader(block, offset);
    const std::uint16_t length = reader.word();
    const std::uint16_t value_length = reader.word();
    const std::uint16_t type = reader.word();
    version_node node;
    node.key = reader.text();
    reader.align(4);
    reader.skip(type == 1 ? 2 * std::size_t{value_length} : value_length);
    reader.align(4);
    node.children = reader.offset();
    node.end = offset + length;
    // A read past the block, or a zero length that would never advance, gives an empty node whose
    // end is 0.
    return reader.overrun() || length == 0 ? version_node{} : node;
}

// The keys of a node's children, in the block's order.
std::vector<std::wstring> child_keys(std::span<const std::byte> block, const version_node& parent) {
    std::vector<std::wstring> keys;
    // Walks the siblings from the parent's first child up to the parent's end.
    for (std::size_t offset = parent.children; offset < parent.end;) {
        const version_node child = node_at(block, offset);
        // A child that does not end beyond its start would loop forever. The walk stops with a
        // "<malformed>" key that no expected list holds.
        if (child.end <= offset) {
            keys.push_back(L"<malformed>");
            break;
        }
        keys.push_back(child.key);
        // Siblings start on 4-byte boundaries: a child ending at offset 90 is followed by one at
        // 92.
        offset = (child.end + 3) / 4 * 4;
    }
    return keys;
}

TEST(VersionBlock, IsTheOnlyOneAndLanguageNeutral) {
    EXPECT_EQ(std::vector<int>{VS_VERSION_INFO}, resources_test::resource_ids(RT_VERSION));
    EXPECT_EQ(std::vector<LANGID>{neutral_default}, resources_test::resource_languages(RT_VERSION, VS_VERSION_INFO));
}

TEST(VersionBlock, FixedPart) {
    const std::vector<std::byte> block = own_version_block();
    const std::span<const std::byte> value = query(block, L"\\");
    // The root value is the VS_FIXEDFILEINFO. Its size must match exactly before the cast reads
    // it.
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), value.size());
    const auto* fixed = reinterpret_cast<const VS_FIXEDFILEINFO*>(value.data());
    // The signature every VS_FIXEDFILEINFO carries.
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ(0x00030001u, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00000001u, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00030001u, fixed->dwProductVersionMS);
    EXPECT_EQ(0x00000001u, fixed->dwProductVersionLS);
    EXPECT_EQ(0x3Fu, fixed->dwFileFlagsMask);
    // No flag is set among the bits the mask allows.
    EXPECT_EQ(0u, fixed->dwFileFlags);
    EXPECT_EQ(static_cast<DWORD>(VOS_NT_WINDOWS32), fixed->dwFileOS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
    EXPECT_EQ(0u, fixed->dwFileSubtype);
}

TEST(VersionBlock, OneTranslationNeutralUtf16) {
    const std::vector<std::byte> block = own_version_block();
    const std::span<const std::byte> value = query(block, L"\\VarFileInfo\\Translation");
    // A single translation is one pair of words: LANGID, then code page.
    ASSERT_EQ(4u, value.size());
    byte_reader reader(value);
    EXPECT_EQ(0x0400u, reader.word());
    // 0x04B0 is 1200, the UTF-16 code page.
    EXPECT_EQ(0x04B0u, reader.word());
}

TEST(VersionBlock, StringValues) {
    const std::vector<std::byte> block = own_version_block();
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } values[] = {
        {L"ProductName", L"Uninstall"},  {L"ProductVersion", L"3.01"},
        {L"FileVersion", L"3.1.0.1"},    {L"FileDescription", L"D\u00e9sinstalleur Planora 6.08a"},
        {L"CompanyName", L"Wendrak"},    {L"LegalCopyright", L"\u00a9 Wendrak. All rights reserved."},
        {L"InternalName", L"Uninstall"}, {L"OriginalFilename", L"UninstallPlanora6.08a.exe"},
        {L"ApplicationId", L"Planora6"},
    };
    for (const auto& expected : values) {
        // Compares complete values; a missing name reads as empty.
        EXPECT_EQ(expected.value, string_value(block, expected.name)) << expected.name;
    }
}

// Exactly the values above, in one string table, and nothing else: no
// "SpecialBuild" in particular, which would change the names shown.
TEST(VersionBlock, HoldsNoOtherTablesOrValues) {
    const std::vector<std::byte> block = own_version_block();
    ASSERT_FALSE(block.empty());
    // Offset 0 is the VS_VERSION_INFO root, and its children are the top-level tables.
    const version_node root = node_at(block, 0);
    EXPECT_EQ(L"VS_VERSION_INFO", root.key);
    const std::vector<std::wstring> top = child_keys(block, root);
    ASSERT_EQ((std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}), top);

    // StringFileInfo must come first, as the assertion above requires, so it sits at the root's
    // first child offset.
    const version_node string_info = node_at(block, root.children);
    ASSERT_EQ(std::vector<std::wstring>{L"040004b0"}, child_keys(block, string_info));
    // The string table's children are the string values. They are sorted because only the set of
    // names is checked, not their order.
    std::vector<std::wstring> names = child_keys(block, node_at(block, string_info.children));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"ApplicationId", L"CompanyName", L"FileDescription", L"FileVersion",
                                         L"InternalName", L"LegalCopyright", L"OriginalFilename", L"ProductName",
                                         L"ProductVersion"}),
              names);
}

}  // namespace
