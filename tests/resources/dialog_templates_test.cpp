// The main dialog's and the About box's templates read back from the program
// and parsed field by field as extended templates, then made into real
// dialogs to see what the system builds from them.

#include "resources/resource_ids.h"
#include "tests/resources/resource_read.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using resources_test::byte_reader;

using resources_test::neutral_default;
constexpr std::uint16_t button_class = 0x0080;
constexpr std::uint16_t static_class = 0x0082;

// A name in a template: absent, a number (an atom or a resource id) or a text.
struct name_or_ordinal {
    int ordinal = -1;
    std::wstring text;

    bool operator==(const name_or_ordinal&) const = default;
};

name_or_ordinal none() {
    return {};
}
name_or_ordinal ordinal(int value) {
    return {value, {}};
}
name_or_ordinal named(const wchar_t* text) {
    return {-1, text};
}

std::ostream& operator<<(std::ostream& out, const name_or_ordinal& name) {
    if (name.ordinal >= 0) {
        return out << "#" << name.ordinal;
    }
    out << '"';
    for (wchar_t unit : name.text) {
        out << (unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return out << '"';
}

name_or_ordinal read_name(byte_reader& reader) {
    const std::uint16_t first = reader.word();
    if (first == 0) {
        return none();
    }
    if (first == 0xFFFF) {
        return ordinal(reader.word());
    }
    return {-1, static_cast<wchar_t>(first) + reader.text()};
}

// One DLGITEMTEMPLATEEX.
struct control_template {
    std::uint32_t id;
    name_or_ordinal window_class;
    name_or_ordinal title;
    std::uint32_t style;
    int x, y, cx, cy;
    std::uint32_t ex_style = 0;
    std::uint32_t help_id = 0;
    std::uint16_t extra_bytes = 0;
};

// A DLGTEMPLATEEX with its font and controls.
struct dialog_template {
    std::uint32_t style;
    std::uint32_t ex_style;
    int x, y, cx, cy;
    name_or_ordinal title;
    int point_size;
    int weight;
    int italic;
    int charset;
    std::wstring typeface;
    std::vector<control_template> controls;
    name_or_ordinal menu = none();
    name_or_ordinal window_class = none();
    std::uint32_t help_id = 0;
    int version = 1;
    int signature = 0xFFFF;
};

dialog_template parse_template(std::span<const std::byte> bytes, bool& overrun) {
    byte_reader reader(bytes);
    dialog_template parsed = {};
    parsed.version = reader.word();
    parsed.signature = reader.word();
    parsed.help_id = reader.dword();
    parsed.ex_style = reader.dword();
    parsed.style = reader.dword();
    const std::uint16_t count = reader.word();
    parsed.x = static_cast<std::int16_t>(reader.word());
    parsed.y = static_cast<std::int16_t>(reader.word());
    parsed.cx = static_cast<std::int16_t>(reader.word());
    parsed.cy = static_cast<std::int16_t>(reader.word());
    parsed.menu = read_name(reader);
    parsed.window_class = read_name(reader);
    parsed.title = read_name(reader);
    if ((parsed.style & DS_SETFONT) != 0) {
        parsed.point_size = reader.word();
        parsed.weight = reader.word();
        parsed.italic = reader.byte();
        parsed.charset = reader.byte();
        parsed.typeface = reader.text();
    }
    for (std::uint16_t i = 0; i < count && !reader.overrun(); ++i) {
        reader.align(4);
        control_template control = {};
        control.help_id = reader.dword();
        control.ex_style = reader.dword();
        control.style = reader.dword();
        control.x = static_cast<std::int16_t>(reader.word());
        control.y = static_cast<std::int16_t>(reader.word());
        control.cx = static_cast<std::int16_t>(reader.word());
        control.cy = static_cast<std::int16_t>(reader.word());
        control.id = reader.dword();
        control.window_class = read_name(reader);
        control.title = read_name(reader);
        control.extra_bytes = reader.word();
        reader.skip(control.extra_bytes);
        parsed.controls.push_back(control);
    }
    overrun = reader.overrun();
    return parsed;
}

void expect_template(const dialog_template& expected, WORD id) {
    EXPECT_EQ(std::vector<LANGID>{neutral_default}, resources_test::resource_languages(RT_DIALOG, id));
    bool overrun = true;
    const dialog_template found = parse_template(resources_test::own_resource(RT_DIALOG, id, neutral_default), overrun);
    ASSERT_FALSE(overrun);
    EXPECT_EQ(expected.version, found.version);
    EXPECT_EQ(expected.signature, found.signature);
    EXPECT_EQ(expected.help_id, found.help_id);
    EXPECT_EQ(expected.ex_style, found.ex_style);
    EXPECT_EQ(expected.style, found.style);
    EXPECT_EQ(expected.x, found.x);
    EXPECT_EQ(expected.y, found.y);
    EXPECT_EQ(expected.cx, found.cx);
    EXPECT_EQ(expected.cy, found.cy);
    EXPECT_EQ(expected.menu, found.menu);
    EXPECT_EQ(expected.window_class, found.window_class);
    EXPECT_EQ(expected.title, found.title);
    EXPECT_EQ(expected.point_size, found.point_size);
    EXPECT_EQ(expected.weight, found.weight);
    EXPECT_EQ(expected.italic, found.italic);
    EXPECT_EQ(expected.charset, found.charset);
    EXPECT_EQ(expected.typeface, found.typeface);
    ASSERT_EQ(expected.controls.size(), found.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
        const control_template& want = expected.controls[i];
        const control_template& have = found.controls[i];
        SCOPED_TRACE(testing::Message() << "control " << i << ", id " << static_cast<std::int32_t>(want.id));
        EXPECT_EQ(want.id, have.id);
        EXPECT_EQ(want.window_class, have.window_class);
        EXPECT_EQ(want.title, have.title);
        EXPECT_EQ(want.style, have.style);
        EXPECT_EQ(want.ex_style, have.ex_style);
        EXPECT_EQ(want.help_id, have.help_id);
        EXPECT_EQ(want.x, have.x);
        EXPECT_EQ(want.y, have.y);
        EXPECT_EQ(want.cx, have.cx);
        EXPECT_EQ(want.cy, have.cy);
        EXPECT_EQ(want.extra_bytes, have.extra_bytes);
    }
}

// clang-format off
const dialog_template main_dialog = {
    // WS_POPUP WS_VISIBLE WS_CLIPCHILDREN WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT DS_FIXEDSYS DS_CENTER
    0x92C808C8,
    WS_EX_APPWINDOW,
    0, 0, 228, 81,
    named(L"Uninstall"),
    8, 0, 0, DEFAULT_CHARSET, L"MS Shell Dlg",
    {
        {IDCANCEL, ordinal(button_class), named(L"Annuler"), 0x50010000, 124, 60, 70, 14},
        {IDOK, ordinal(button_class), named(L"OK"), 0x50010001, 34, 60, 70, 14},
        {IDC_STATUS, ordinal(static_class), named(L"Status"), 0x50020000, 7, 7, 214, 8},
        {IDC_KEEP_PRIVATE, ordinal(button_class), named(L"Profile"), 0x50010003, 7, 24, 214, 8},
        {IDC_WAIT_LINE, ordinal(static_class), named(L"Wait"), 0x50020000, 7, 41, 214, 8},
    },
};
// clang-format on

// The five contact lines: centred statics without prefix characters.
constexpr std::uint32_t contact_style = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX;

// clang-format off
const dialog_template about_dialog = {
    // WS_POPUP WS_CLIPCHILDREN WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT DS_FIXEDSYS
    0x82C800C8,
    0,
    0, 0, 192, 141,
    named(L"About"),
    8, 0, 0, ANSI_CHARSET, L"MS Shell Dlg",
    {
        {0xFFFFFFFF, ordinal(static_class), ordinal(IDI_APP), 0x50000003, 9, 6, 20, 20},
        {IDC_DISPLAY_NAME, ordinal(static_class), named(L"Uninstall"), 0x50020000, 44, 6, 139, 8},
        {IDC_LEGAL_NOTICE, ordinal(static_class), named(L"Legal notice"), 0x50020080, 44, 18, 139, 8},
        {IDOK, ordinal(button_class), named(L"OK"), 0x50030001, 70, 121, 50, 14},
        {IDC_CONTACT_1, ordinal(static_class), named(L"Wendrak"), contact_style, 29, 38, 134, 8},
        {IDC_CONTACT_2, ordinal(static_class), named(L"Customer support"), contact_style, 29, 56, 134, 8},
        {IDC_CONTACT_3, ordinal(static_class), named(L"support@wendrak.example"), contact_style, 29, 65, 134, 8},
        {IDC_CONTACT_4, ordinal(static_class), named(L"www.wendrak.example/support"), contact_style,
         29, 83, 134, 8},
        {IDC_CONTACT_5, ordinal(static_class), named(L"Please quote the version above."), contact_style,
         29, 102, 134, 8},
    },
};
// clang-format on

TEST(DialogTemplates, OnlyTheMainDialogAndTheAboutBox) {
    EXPECT_EQ((std::vector<int>{IDD_ABOUT, IDD_MAIN}), resources_test::resource_ids(RT_DIALOG));
}

TEST(DialogTemplates, MainDialog) {
    expect_template(main_dialog, IDD_MAIN);
}

TEST(DialogTemplates, AboutBox) {
    expect_template(about_dialog, IDD_ABOUT);
}

INT_PTR CALLBACK quiet_dialog_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// A child window as the system made it from the template.
struct made_control {
    HWND window;
    int id;
    std::wstring window_class;
    LONG style;
};

// The system builds every control in template order, of the right class and
// style; the About box's icon control shows the application icon.
TEST(DialogTemplates, SystemBuildsTheDialogsFromThem) {
    for (const auto& [id, expected] : {std::pair{IDD_MAIN, &main_dialog}, std::pair{IDD_ABOUT, &about_dialog}}) {
        SCOPED_TRACE(testing::Message() << "dialog " << id);
        const HWND dialog =
            CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr, quiet_dialog_proc, 0);
        ASSERT_NE(nullptr, dialog);
        std::vector<made_control> made;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t window_class[32] = {};
            GetClassNameW(child, window_class, 32);
            made.push_back({child, GetDlgCtrlID(child), window_class, GetWindowLongW(child, GWL_STYLE)});
        }
        ASSERT_EQ(expected->controls.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const control_template& control = expected->controls[i];
            EXPECT_EQ(static_cast<int>(control.id), made[i].id);
            EXPECT_EQ(control.window_class == ordinal(button_class) ? L"Button" : L"Static", made[i].window_class);
            EXPECT_EQ(control.style & ~WS_VISIBLE, made[i].style & ~WS_VISIBLE) << "control " << i;
        }
        if (id == IDD_ABOUT) {
            EXPECT_NE(0, SendMessageW(made.front().window, STM_GETICON, 0, 0));
        }
        DestroyWindow(dialog);
    }
}

}  // namespace
