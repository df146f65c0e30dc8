#pragma once
// The command interpreter's start that deletes the helper's own file. The
// interpreter runs with the helper's (administrator) rights, so nothing of it
// comes from the user: it is the system folder's cmd.exe, not the one that
// COMSPEC names, started in the system folder; /d skips the AutoRun commands
// and /v:off the delayed expansion that the user's registry may switch on;
// and a path that holds a character the interpreter would expand is never
// handed to it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct interpreter_start {
    // The interpreter's full path, given as the program to start.
    std::wstring application;
    // Its quoted path, "/d /v:off /c del", the quoted file and "> nul".
    std::wstring command_line;
    // The interpreter's current folder: the system folder.
    std::wstring current_folder;
};

// Units of the interpreter's command line, its terminating NUL included.
inline constexpr std::size_t self_delete_command_capacity = 520;

// Whether the interpreter would expand part of the path ('%' or '!', which
// with delayed expansion on marks a variable too), so that it named another
// file.
bool interpreter_would_expand(std::wstring_view path);

// The start of `system_folder`'s cmd.exe deleting `file` quietly; none when
// the interpreter would expand `file` or the command line does not fit its
// capacity.
std::optional<interpreter_start> self_delete_command(std::wstring_view system_folder, std::wstring_view file);
