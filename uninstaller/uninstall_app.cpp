#include "uninstaller/uninstall_app.hpp"

#include "uninstaller/uninstall_key.hpp"
#include "wk/core/application_id.hpp"
#include "wk/products/catalogue.hpp"

uninstall_app& uninstall_app::instance() {
    static uninstall_app app;
    return app;
}

uninstall_app::uninstall_app()
    : instance_mutex(wk::make_instance_mutex_name(wk::application_id()).c_str(), false, true), pending_dir_levels(-1) {
    // Every product name and path of this program derives from it.
    current_product_code = planora_6;
}

// The members go in reverse order: the install log, the log path, then the
// mutex, released if this process owns it.
uninstall_app::~uninstall_app() = default;
