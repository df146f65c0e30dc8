#pragma once
// The deletion helper: a small program that the uninstaller writes to the
// temporary folder and starts at its very end. It takes the uninstaller's
// request from a named file mapping, lets the uninstaller go, waits for the
// uninstaller's process to end, deletes its file and the requested folder
// levels, and finally has its own file deleted.

// The entry point's work: `mapping_name` names the file mapping that holds
// the uninstaller's delete_request_t. Returns 0, the exit code of every run.
int delete_helper_main(const wchar_t* mapping_name);

// Starts the system's command interpreter, suspended at idle priority, with a
// command that deletes this program's file, and ends this process. Returns
// false, with the priorities back to normal, when it cannot be started or
// this program's path may not be handed to it.
bool spawn_self_delete_shell();

// Ends the process with the "Initialization Error" box and exit code -11 when
// the runtime's classic locale has no character classification; runs during
// static initialisation.
void check_startup_locale();
