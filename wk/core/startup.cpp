#include "wk/core/startup.hpp"

#include "wk/core/errors.hpp"
#include "wk/fs/known_folders.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/l10n/language.hpp"
#include "wk/sync/named_objects.hpp"
#include "wk/ui/comctl32_version.hpp"
#include "wk/version/version_info.hpp"

#include <windows.h>
#include <comdef.h>
#include <commctrl.h>

#include <cstdlib>
#include <exception>
#include <string>

namespace wk {
namespace {

constinit INIT_ONCE process_once = INIT_ONCE_STATIC_INIT;
constinit INIT_ONCE app_once = INIT_ONCE_STATIC_INIT;

constexpr std::uint32_t common_controls_6 = 0x60000;
// ICC_WIN95_CLASSES, ICC_STANDARD_CLASSES and ICC_LINK_CLASS.
constexpr DWORD common_control_classes = 0xC0FF;

// True when the caller must run the initialisation now.
bool begin(INIT_ONCE* once) {
    BOOL pending = FALSE;
    if (!InitOnceBeginInitialize(once, 0, &pending, nullptr)) {
        std::abort();
    }
    return pending != FALSE;
}

std::wstring choose_application_id() {
    const version_info version;
    std::wstring id = version.string_value(L"ApplicationId");
    if (id.empty()) {
        id = version.product_name();
    }
    if (id.empty()) {
        id = program_path().stem().wstring();
    }
    return id;
}

void app_startup_init_once() {
    if (begin(&app_once)) {
        init_once_guard guard(&app_once);
        app_startup_init();
        guard.succeed();
    }
}

}  // namespace

void init_once_guard::complete() {
    if (!InitOnceComplete(once_, flags_, nullptr)) {
        std::abort();
    }
}

void init_once_guard::succeed() {
    flags_ = 0;
    complete();
    once_ = nullptr;
}

bool process_init_once() {
    if (!begin(&process_once)) {
        return true;
    }
    init_once_guard guard(&process_once);
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (!set_global_user_locale()) {
        init_failure_exit();
    }
    guard.succeed();
    return true;
}

void app_startup_init() {
    try {
        // Only whether the shell can name them matters here.
        program_data_folder();
        roaming_app_data_folder();
        documents_folder();
        if (comctl32_version() < common_controls_6) {
            throw_logic_error();
        }
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), common_control_classes};
        InitCommonControlsEx(&controls);
    } catch (const std::exception&) {
        init_failure_exit();
    }
    application_id() = choose_application_id();
    // Its name is built from the application id, so it comes after it.
    instance_semaphore();
    _set_com_error_handler(com_error_handler);
}

bool process_and_app_init() {
    process_init_once();
    app_startup_init_once();
    return true;
}

void init_failure_exit() {
    MessageBoxW(nullptr, L"Initialization Error", nullptr, MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    std::exit(-11);
}

namespace {

// A bool that can carry an initialisation priority, which GCC allows on
// objects of class type only.
struct init_flag {
    bool value;
};

// Globals of the start-up's early priority: they run the set-ups before any
// global of default priority is initialised. Their values are never read.
[[maybe_unused]] __attribute__((init_priority(startup_init_priority)))
const init_flag static_init_process{process_init_once()};
// The second does the application set-up (after the process set-up it finds
// done); the third finds both done.
[[maybe_unused]] __attribute__((init_priority(startup_init_priority)))
const init_flag static_init_app{process_and_app_init()};
[[maybe_unused]] __attribute__((init_priority(startup_init_priority)))
const init_flag static_init_full{process_and_app_init()};

}  // namespace

}  // namespace wk
