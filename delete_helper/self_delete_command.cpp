#include "delete_helper/self_delete_command.hpp"

bool interpreter_would_expand(std::wstring_view path) {
    return path.find_first_of(L"%!") != std::wstring_view::npos;
}

std::optional<interpreter_start> self_delete_command(std::wstring_view system_folder, std::wstring_view file) {
    if (interpreter_would_expand(file)) {
        return std::nullopt;
    }
    interpreter_start start;
    start.application.append(system_folder).append(L"\\cmd.exe");
    start.command_line.append(L"\"").append(start.application).append(L"\" /d /v:off /c del \"");
    start.command_line.append(file).append(L"\" > nul");
    if (start.command_line.size() >= self_delete_command_capacity) {
        return std::nullopt;
    }
    start.current_folder = system_folder;
    return start;
}
