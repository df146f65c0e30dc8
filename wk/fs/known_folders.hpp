#pragma once
// The shell's known folders, the three that the library caches for the life
// of the process (Documents and the maker's folders under ProgramData and the
// roaming application data), and the system's temporary folder.

#include <windows.h>

#include <shlobj.h>

#include <filesystem>

namespace wk {

// The current user's path of the folder, neither verified nor created.
// Throws std::system_error with the shell's HRESULT when there is none.
std::filesystem::path known_folder_path(const KNOWNFOLDERID& id);

// Each is looked up on its first call and kept; a failed look-up throws and
// leaves the cache empty, so the next call asks the shell again.
std::filesystem::path documents_folder();
std::filesystem::path program_data_folder();
std::filesystem::path roaming_app_data_folder();

// "Temp" in the Windows folder that GetSystemWindowsDirectoryW names: the
// system's own temporary folder, whatever TEMP, TMP or any other variable of
// the user's environment says. Neither verified nor created. Throws
// std::system_error when the Windows folder cannot be had.
std::filesystem::path system_temp_folder();

}  // namespace wk
