// The uninstaller's texts: the string lookup with its language fallback, the
// product's names, the window caption and the error box, on the program's
// real string tables and version block.

#include "resources/resource_ids.h"
#include "uninstaller/product.hpp"
#include "uninstaller/strings.hpp"
#include "wk/core/errors.hpp"
#include "wk/l10n/language.hpp"
#include "wk/l10n/string_table.hpp"

#include "testkit/message_box_watch.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Ids of load_string_texts.rc: 2000 French only, 2001 English only, 2002 in
// French, English, German and Norwegian; 3000 lies in a block that no
// language has.
constexpr int french_only = 2000;
constexpr int english_only = 2001;
constexpr int in_four_languages = 2002;
constexpr int in_no_block = 3000;

using wk::french;
using wk::english;
constexpr wk::language_index german = 2;
constexpr wk::language_index dutch = 5;
constexpr wk::language_index czech = 12;
constexpr wk::language_index norwegian = 13;
constexpr wk::language_index hebrew = 16;

// Every test starts and ends in the initial language, French.
class UninstallerStrings : public testing::Test {
protected:
    void SetUp() override { wk::set_language(french); }
    void TearDown() override { wk::set_language(french); }
};

TEST_F(UninstallerStrings, LoadStringFallsBackToEnglishThenFrench) {
    const struct {
        wk::language_index language;
        int id;
        const wchar_t* text;
    } cases[] = {
        {german, IDS_CANCEL, L"Abbrechen"},
        {czech, IDS_CONFIRM, L"Opravdu chcete odinstalovat \u2018{0}\u2019?"},
        // A language without translations reads English, even where it has a text of its own.
        {norwegian, IDS_CANCEL, L"Cancel"},
        {norwegian, in_four_languages, L"en 2002"},
        {hebrew, IDS_CANCEL, L"Cancel"},
        {dutch, IDS_UNINSTALLER, L"Uninstaller"},
        // "#" in the language: English, and where English has "#" too, French.
        {german, english_only, L"en 2001"},
        {german, french_only, L"fr 2000"},
        {norwegian, french_only, L"fr 2000"},
        {english, french_only, L"fr 2000"},
        {english, english_only, L"en 2001"},
        {german, in_four_languages, L"de 2002"},
        // French falls back to nothing.
        {french, IDS_UNINSTALLER, L"D\u00e9sinstalleur"},
        {french, english_only, L""},
        {french, in_no_block, L""},
        {english, in_no_block, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", id " << c.id);
        wk::set_language(c.language);
        EXPECT_EQ(c.text, load_string(c.id));
    }
}

TEST_F(UninstallerStrings, TranslatedLanguagesAreExactlyTheCompleteTables) {
    const std::set<unsigned> translated = {0, 1, 2, 3, 4, 7, 9, 11, 12, 19};
    const unsigned ids[] = {IDS_UNINSTALLER,  IDS_OK,        IDS_CANCEL,        IDS_ABOUT,
                            IDS_UNINSTALL,    IDS_NOT_ADMIN, IDS_CLOSE_PRODUCT, IDS_STATUS,
                            IDS_KEEP_PRIVATE, IDS_WAIT,      IDS_CONFIRM,       IDS_UNKNOWN_ERROR};
    for (wk::language_index language = 0; language < wk::language_count; ++language) {
        const auto index = static_cast<unsigned>(language);
        EXPECT_EQ(translated.count(index) == 1, has_translated_strings(index)) << "language " << language;
        bool complete = true;
        for (unsigned id : ids) {
            complete = complete && find_string_entry(language, id).text != nullptr;
        }
        EXPECT_EQ(complete, has_translated_strings(index)) << "language " << language;
    }
    for (unsigned index : {22u, 23u, 31u, 32u, 100u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(has_translated_strings(index)) << index;
    }
}

TEST_F(UninstallerStrings, ProductNameIsPlanoraOnlyInFrench) {
    const struct {
        wk::language_index language;
        bool short_form;
        const wchar_t* name;
    } cases[] = {
        {french, false, L"Planora 6.08a"}, {french, true, L"Planora"},       {english, false, L"Planix 6.08a"},
        {english, true, L"Planix"},        {german, false, L"Planix 6.08a"}, {german, true, L"Planix"},
        {hebrew, false, L"Planix 6.08a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", short " << c.short_form);
        wk::set_language(c.language);
        EXPECT_EQ(c.name, product_name(c.short_form));
    }
}

TEST_F(UninstallerStrings, WindowCaptionJoinsTheProductWithAnEnDash) {
    const struct {
        wk::language_index language;
        bool with_product;
        const wchar_t* caption;
    } cases[] = {
        {french, true, L"D\u00e9sinstalleur \u2013 Planora 6.08a"},
        {french, false, L"D\u00e9sinstalleur"},
        {english, true, L"Uninstaller \u2013 Planix 6.08a"},
        {english, false, L"Uninstaller"},
        {german, true, L"Deinstallierer \u2013 Planix 6.08a"},
        {norwegian, true, L"Uninstaller \u2013 Planix 6.08a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", with product " << c.with_product);
        wk::set_language(c.language);
        EXPECT_EQ(c.caption, window_caption(c.with_product));
    }
}

// Shows the box while another thread reads it and presses OK.
template <typename Show>
wk_test::seen_box shown_box(Show show) {
    wk_test::box_watcher watcher(IDOK);
    show();
    return watcher.seen();
}

// The caption that the program's version block gives every box without one.
constexpr const wchar_t* display_name = L"Uninstall 3.01";

TEST_F(UninstallerStrings, ErrorCodeBoxShowsTheSystemsText) {
    const std::wstring generic_failure = wk::system_message(static_cast<DWORD>(E_FAIL));
    const struct {
        wk::language_index language;
        DWORD code;
        std::wstring text;
    } cases[] = {
        {french, ERROR_BUSY, wk::system_message(ERROR_BUSY)},
        {english, ERROR_BUSY, wk::system_message(ERROR_BUSY)},
        // A code the system has no text for shows its text for a generic failure.
        {french, 0x20001234, generic_failure},
    };
    ASSERT_NE(generic_failure, wk::system_message(ERROR_BUSY));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", code " << c.code);
        ASSERT_FALSE(c.text.empty());
        wk::set_language(c.language);
        const wk_test::seen_box box = shown_box([&c] { show_error_code(c.code); });
        ASSERT_TRUE(box.found);
        EXPECT_EQ(c.text, box.text);
        EXPECT_EQ(display_name, box.caption);
        EXPECT_EQ(LoadIconW(nullptr, IDI_EXCLAMATION), box.icon);
    }
}

// The system's messages always hold more than line breaks, so the unknown-error
// text is shown for an empty text given directly.
TEST_F(UninstallerStrings, ErrorBoxWithoutTextShowsTheUnknownError) {
    const struct {
        wk::language_index language;
        const wchar_t* given;
        const wchar_t* text;
    } cases[] = {
        {french, L"", L"Une erreur inconnue s'est produite."},
        {english, L"", L"An unknown error has occurred."},
        {german, L"", L"Ein unerwarteter Fehler ist aufgetreten."},
        {norwegian, L"", L"An unknown error has occurred."},
        {french, L"Given text", L"Given text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language);
        wk::set_language(c.language);
        const wk_test::seen_box box = shown_box([&c] { show_error_text(c.given); });
        ASSERT_TRUE(box.found);
        EXPECT_EQ(c.text, box.text);
        EXPECT_EQ(display_name, box.caption);
        EXPECT_EQ(LoadIconW(nullptr, IDI_EXCLAMATION), box.icon);
    }
}

}  // namespace
