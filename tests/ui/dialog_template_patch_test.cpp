#include "wk/ui/dialog_template_patch.hpp"

#include "wk/l10n/language.hpp"

#include "testkit/second_process.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr WORD extended_id = 200;  // DIALOGEX in dialog_templates.rc
constexpr WORD plain_id = 201;     // DIALOG
constexpr WORD missing_id = 299;
constexpr WORD other_id = 210;  // DIALOGEX in dialog_templates_other.rc only

// The template's first bytes as they stand in the loaded resources.
std::vector<BYTE> template_bytes(WORD id, std::size_t count) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return bytes == nullptr ? std::vector<BYTE>() : std::vector<BYTE>(bytes, bytes + count);
}

DWORD protection_of(WORD id) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const void* bytes = LockResource(LoadResource(module, FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG)));
    MEMORY_BASIC_INFORMATION info = {};
    VirtualQuery(bytes, &info, sizeof info);
    return info.Protect;
}

DWORD dword_at(const std::vector<BYTE>& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<DWORD>(bytes[offset + 3]) << 24;
}

INT_PTR CALLBACK quiet_dialog_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The extended style of a real dialog window made from the template.
LONG dialog_ex_style(WORD id) {
    const HWND dialog = CreateDialogParamW(wk::resource_module(), MAKEINTRESOURCEW(id), nullptr, quiet_dialog_proc, 0);
    if (dialog == nullptr) {
        return -1;
    }
    const LONG style = GetWindowLongW(dialog, GWL_EXSTYLE);
    DestroyWindow(dialog);
    return style;
}

void patch_to_rtl(WORD id) {
    wk::dialog_template_patch patch(id);
    ASSERT_NE(nullptr, patch.header);
    patch.set_rtl_layout();
}

TEST(DialogTemplatePatch, ExtendedTemplateGetsOnlyTheRightToLeftLayout) {
    const std::vector<BYTE> before = template_bytes(extended_id, 26);
    ASSERT_EQ(26u, before.size());
    const DWORD protection = protection_of(extended_id);
    ASSERT_EQ(0, dialog_ex_style(extended_id) & WS_EX_LAYOUTRTL);

    patch_to_rtl(extended_id);

    const std::vector<BYTE> after = template_bytes(extended_id, 26);
    EXPECT_EQ(dword_at(before, 8) | WS_EX_LAYOUTRTL, dword_at(after, 8));
    for (std::size_t offset : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        EXPECT_EQ(before[offset], after[offset]) << "byte " << offset;
    }
    EXPECT_EQ(protection, protection_of(extended_id));
    // Dialogs made from the template from now on are mirrored.
    const LONG style = dialog_ex_style(extended_id);
    EXPECT_NE(0, style & WS_EX_LAYOUTRTL);
    EXPECT_NE(0, style & WS_EX_TOOLWINDOW);

    patch_to_rtl(extended_id);
    EXPECT_EQ(after, template_bytes(extended_id, 26));
}

TEST(DialogTemplatePatch, PlainTemplateIsNeverChanged) {
    const std::vector<BYTE> before = template_bytes(plain_id, 18);
    const DWORD protection = protection_of(plain_id);
    patch_to_rtl(plain_id);
    EXPECT_EQ(before, template_bytes(plain_id, 18));
    EXPECT_EQ(protection, protection_of(plain_id));
    EXPECT_EQ(0, dialog_ex_style(plain_id) & WS_EX_LAYOUTRTL);
}

TEST(DialogTemplatePatch, MissingTemplateChangesNothing) {
    const std::vector<BYTE> extended = template_bytes(extended_id, 26);
    const std::vector<BYTE> plain = template_bytes(plain_id, 18);
    {
        const wk::dialog_template_patch patch(missing_id);
        EXPECT_EQ(nullptr, patch.resource);
        EXPECT_EQ(nullptr, patch.header);
    }
    EXPECT_EQ(extended, template_bytes(extended_id, 26));
    EXPECT_EQ(plain, template_bytes(plain_id, 18));
}

TEST(DialogTemplatePatch, TemplateComesFromTheLanguageStatesResourceModule) {
    const HMODULE other = LoadLibraryExW(wk_test::program_beside(L"dialog_templates_other.exe").c_str(), nullptr,
                                         LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, other);
    wk::language_state::instance().resource_module = other;
    {
        wk::dialog_template_patch patch(other_id);
        ASSERT_NE(nullptr, patch.header);
        patch.set_rtl_layout();
        DWORD ex_style = 0;
        std::memcpy(&ex_style, patch.header + 8, sizeof ex_style);
        EXPECT_EQ(static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_LAYOUTRTL), ex_style);
    }
    {
        // The program's own templates are not looked at meanwhile.
        const std::vector<BYTE> own = template_bytes(extended_id, 26);
        const wk::dialog_template_patch patch(extended_id);
        EXPECT_EQ(nullptr, patch.header);
        EXPECT_EQ(own, template_bytes(extended_id, 26));
    }
    wk::set_language(wk::french);
    FreeLibrary(other);
}

}  // namespace
