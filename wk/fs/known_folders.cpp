#include "wk/fs/known_folders.hpp"

#include "wk/core/errors.hpp"
#include "wk/core/system_text.hpp"
#include "wk/products/maker.hpp"

#include <knownfolders.h>

namespace wk {
namespace {

std::filesystem::path maker_folder_under(const KNOWNFOLDERID& id) {
    return known_folder_path(id) / maker_name;
}

constexpr wchar_t system_temp_name[] = L"Temp";

}  // namespace

std::filesystem::path known_folder_path(const KNOWNFOLDERID& id) {
    co_task_text text;
    const HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, text.receiver());
    if (FAILED(hr)) {
        throw_hresult(hr);
    }
    return std::filesystem::path(text.get());
}

std::filesystem::path documents_folder() {
    static const std::filesystem::path folder = known_folder_path(FOLDERID_Documents);
    return folder;
}

std::filesystem::path program_data_folder() {
    static const std::filesystem::path folder = maker_folder_under(FOLDERID_ProgramData);
    return folder;
}

std::filesystem::path roaming_app_data_folder() {
    static const std::filesystem::path folder = maker_folder_under(FOLDERID_RoamingAppData);
    return folder;
}

std::filesystem::path system_temp_folder() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0) {
        throw_win32_error(static_cast<int>(GetLastError()));
    }
    if (length >= MAX_PATH) {
        throw_win32_error(ERROR_BUFFER_OVERFLOW);
    }
    return std::filesystem::path(windows, windows + length) / system_temp_name;
}

}  // namespace wk
