// Runs the finish step of an application object of its own, with the helper
// that this program carries in its resources:
//   finish_probe [PENDING_DIR_LEVELS]
// Exit code 1 when the step returned true, 0 when it returned false.
#include "uninstaller/uninstall_app.hpp"

#include <string>

int wmain(int argc, wchar_t** argv) {
    uninstall_app app;
    if (argc > 1) {
        app.pending_dir_levels = std::stoi(argv[1]);
    }
    return app.finish() ? 1 : 0;
}
