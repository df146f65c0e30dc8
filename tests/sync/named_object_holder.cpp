// A second program of the same application for the named-object tests:
//   named_object_holder MODE NAME READY_EVENT QUIT_EVENT
// hold-mutex     takes the global mutex NAME and releases it when told to quit;
// abandon-mutex  takes it and ends without releasing it when told to quit;
// hold-unit      adds a unit to the global semaphore NAME and takes it back
//                when told to quit.
// READY_EVENT is set once the object is held; exit code 0 on success.
#include "wk/sync/named_objects.hpp"

#include "testkit/second_process.hpp"

#include <windows.h>

#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 1;
    }
    const std::wstring_view mode = argv[1];
    if (mode == L"hold-unit") {
        wk::named_semaphore semaphore(argv[2], 0, 0x7FFFFFFF);
        if (!semaphore.add_unit()) {
            return 2;
        }
        wk_test::signal_ready_and_wait_for_quit(argv[3], argv[4]);
        return 0;
    }
    wk::named_mutex mutex(argv[2], false, true);
    if (!mutex.try_lock()) {
        return 2;
    }
    wk_test::signal_ready_and_wait_for_quit(argv[3], argv[4]);
    if (mode == L"abandon-mutex") {
        TerminateProcess(GetCurrentProcess(), 0);
    }
    return 0;
}
