#include "uninstaller/product.hpp"

#include "resources/resource_ids.h"
#include "uninstaller/strings.hpp"
#include "wk/l10n/language.hpp"
#include "wk/products/catalogue.hpp"

namespace {

constexpr std::wstring_view product_word = L"Planora";
constexpr std::wstring_view product_word_outside_french = L"Planix";
constexpr std::wstring_view product_version = L"6.08a";

}  // namespace

std::wstring product_name(bool short_form) {
    std::wstring name(product_word);
    if (wk::language_state::instance().language != wk::french) {
        name.replace(name.find(product_word), product_word.size(), product_word_outside_french);
    }
    if (!short_form) {
        name += L' ';
        name += product_version;
    }
    return name;
}

std::filesystem::path product_exe_path() {
    static const std::filesystem::path path = product_install_path(current_product_code);
    return path;
}

std::wstring window_caption(bool with_product) {
    std::wstring caption = load_string(IDS_UNINSTALLER);
    if (with_product) {
        caption += L" \u2013 ";
        caption += product_name(false);
    }
    return caption;
}
