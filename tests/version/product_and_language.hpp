#pragma once
// Sets up the process as the application would be when a version block's
// names are read: the current product code and the UI language.

#include "wk/l10n/language.hpp"
#include "wk/products/catalogue.hpp"

namespace wk_test {

inline void use_product_and_language(product_code code, wk::language_index language) {
    current_product_code = code;
    wk::set_language(language);
}

}  // namespace wk_test
