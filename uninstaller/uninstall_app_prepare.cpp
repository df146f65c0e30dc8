#include "uninstaller/uninstall_app.hpp"

#include "resources/resource_ids.h"
#include "uninstaller/product.hpp"
#include "uninstaller/strings.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/core/format.hpp"
#include "wk/l10n/language.hpp"
#include "wk/products/catalogue.hpp"
#include "wk/registry/reg_key.hpp"
#include "wk/security/administrator.hpp"
#include "wk/sync/named_objects.hpp"
#include "wk/ui/dialog_template_patch.hpp"
#include "wk/ui/message_box.hpp"

#include <exception>
#include <string>

namespace {

// The languages the user's own may be taken from: French, English, German,
// Spanish, Portuguese, Dutch, Turkish, Bulgarian, Romanian, Chinese, Italian,
// Greek, Polish, Hungarian and Serbian (Latin).
constexpr wk::language_mask offered_languages = 0x18CFBF;

// The installer's choice of language, when it recorded a language index;
// anything else leaves the language as it is.
void apply_language_override() {
    try {
        // The product's uninstall entry, whose "WkLanguage" chooses the language.
        const wk::reg_key key = wk::reg_key::open_local_machine(product_uninstall_key(current_product_code));
        DWORD language = 0;
        if (key && key.try_read_dword(language_value, language) && language < wk::language_count) {
            wk::set_language(static_cast<wk::language_index>(language));
        }
    } catch (const std::exception&) {
        // Best effort: the user's default language stays.
    }
}

void choose_language() {
    wk::set_language(wk::default_language(offered_languages));
    apply_language_override();
    if (!has_translated_strings(static_cast<unsigned>(wk::language_state::instance().language))) {
        wk::set_language(wk::english);
    }
}

// Both dialogs are laid out right to left for a language written that way.
void lay_out_dialogs_right_to_left() {
    for (const WORD id : {IDD_MAIN, IDD_ABOUT}) {
        wk::dialog_template_patch patch(id);
        if (patch.header != nullptr) {
            patch.set_rtl_layout();
        }
    }
}

void show_not_administrator() {
    wk::message_box(load_string(IDS_NOT_ADMIN).c_str(), window_caption(true).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Every unit of the running-instance semaphore beyond this process's own
// belongs to another running program of this application, normally the
// product. True once none is left; false when the user gives up.
bool wait_until_product_closed() {
    while (wk::instance_semaphore().probe_count() > 1) {
        const std::wstring text = format_text(load_string(IDS_CLOSE_PRODUCT), product_name(true));
        if (wk::message_box(text.c_str(), window_caption(true).c_str(), MB_RETRYCANCEL | MB_ICONEXCLAMATION) !=
            IDRETRY) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool uninstall_app::prepare() {
    if (!instance_mutex.try_lock()) {
        show_error_code(ERROR_BUSY);
        return false;
    }
    choose_language();
    if (wk::language_state::instance().rtl) {
        lay_out_dialogs_right_to_left();
    }
    if (!wk::is_administrator()) {
        show_not_administrator();
        return false;
    }
    if (!wait_until_product_closed()) {
        return false;
    }
    log_path = find_install_log();
    if (!log_path.empty()) {
        install_log.read(log_path);
    }
    return true;
}
