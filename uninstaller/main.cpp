// The uninstaller's entry point: it checks that it may run, shows the main
// dialog, and after a completed uninstallation hands its own removal to the
// deletion helper.

#include "resources/resource_ids.h"
#include "uninstaller/main_dialog.hpp"
#include "uninstaller/strings.hpp"
#include "uninstaller/uninstall_app.hpp"
#include "wk/core/unique_handle.hpp"
#include "wk/l10n/language.hpp"
#include "wk/ui/ui_hooks.hpp"

#include <windows.h>

namespace {

// The application icon, loaded by wWinMain for the dialogs' windows and
// destroyed when it ends.
wk::unique_icon load_app_icon() {
    return wk::unique_icon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 0, 0, 0)));
}

HICON loaded_icon = nullptr;

void run() {
    uninstall_app& app = uninstall_app::instance();
    if (!app.prepare()) {
        return;
    }
    if (DialogBoxParamW(wk::resource_module(), MAKEINTRESOURCEW(IDD_MAIN), nullptr, main_dialog_proc_stub, 0) ==
        completed) {
        app.finish();
    }
}

}  // namespace

// The icon that wWinMain loaded, or null.
HICON app_icon_provider() {
    return loaded_icon;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const wk::unique_icon icon = load_app_icon();
    loaded_icon = icon.get();
    wk::set_app_icon_provider(app_icon_provider);
    // Whatever breaks the run is reported before the run ends; the exit code
    // of every run that passed the start-up is 0.
    try {
        run();
    } catch (...) {
        show_unknown_error();
    }
    loaded_icon = nullptr;
    return 0;
}
