#include "wk/ui/ui_hooks.hpp"

#include "wk/fs/program_path.hpp"
#include "wk/version/version_info.hpp"

namespace wk {

ui_hooks& ui_hooks::get() {
    static ui_hooks hooks;
    return hooks;
}

std::wstring default_caption() {
    const ui_hooks& hooks = ui_hooks::get();
    if (hooks.caption) {
        return hooks.caption();
    }
    std::wstring name = version_info().display_name();
    if (name.empty()) {
        name = program_path().stem().wstring();
    }
    return name;
}

HICON app_icon() {
    const ui_hooks& hooks = ui_hooks::get();
    return hooks.icon ? hooks.icon() : nullptr;
}

void set_app_icon_provider(std::function<HICON()> provider) {
    ui_hooks& hooks = ui_hooks::get();
    // The previous provider goes before the new one is installed.
    hooks.icon = nullptr;
    hooks.icon = std::move(provider);
}

void notify_modal(bool closed) {
    const ui_hooks& hooks = ui_hooks::get();
    if (hooks.modal_changed) {
        hooks.modal_changed(closed);
    }
}

}  // namespace wk
