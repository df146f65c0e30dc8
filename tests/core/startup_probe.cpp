// A program that runs the process start-up and then stays until told to end:
//   startup_probe READY_EVENT QUIT_EVENT
// While it runs it holds its unit of the running-instance semaphore named
// after its application id. Built several times with different version
// blocks, or without the common-controls manifest. Linking the start-up is
// what runs it; nothing here calls it.
#include "testkit/second_process.hpp"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 1;
    }
    wk_test::signal_ready_and_wait_for_quit(argv[1], argv[2]);
    return 0;
}
