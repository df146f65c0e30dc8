// The deletion helper's entry point. The runtime hands over the command line
// without the program's own (quoted) path and the blanks after it: what is
// left is the name of the uninstaller's file mapping.
#include "delete_helper/delete_helper.hpp"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
    return delete_helper_main(command_line);
}
