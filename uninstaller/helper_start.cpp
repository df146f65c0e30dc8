#include "uninstaller/helper_start.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace {

// The longest path the system hands out, in units.
constexpr DWORD longest_path_units = 32768;
// The exit code of a helper ended before it ran.
constexpr UINT refused_exit_code = ERROR_ACCESS_DENIED;

// The attribute list that limits what a new process inherits to one handle.
class inherit_only {
public:
    explicit inherit_only(HANDLE inherited) : handle_(inherited) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) {
            return;
        }
        initialized_ = true;
        updated_ = UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_, sizeof handle_,
                                             nullptr, nullptr) != FALSE;
    }
    inherit_only(const inherit_only&) = delete;
    inherit_only& operator=(const inherit_only&) = delete;
    ~inherit_only() {
        if (initialized_) {
            DeleteProcThreadAttributeList(list());
        }
    }

    // The list, or null when it could not be made.
    LPPROC_THREAD_ATTRIBUTE_LIST get() { return updated_ ? list() : nullptr; }

private:
    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data()); }

    // The list points at this handle until it is deleted.
    HANDLE handle_;
    std::vector<std::byte> buffer_;
    bool initialized_ = false;
    bool updated_ = false;
};

// The identity of the file that the process's image was loaded from, opened
// for its attributes only; none when it cannot be told.
std::optional<file_identity> image_identity(HANDLE process) {
    std::vector<wchar_t> image(longest_path_units);
    DWORD size = longest_path_units;
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
        return std::nullopt;
    }
    const wk::unique_handle file(CreateFileW(image.data(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    return file ? identity_of(file.get()) : std::nullopt;
}

// Ends a helper that has not run a single instruction, and waits until it
// has gone.
void refuse(const wk::unique_handle& helper) {
    TerminateProcess(helper.get(), refused_exit_code);
    WaitForSingleObject(helper.get(), INFINITE);
}

}  // namespace

wk::unique_handle start_helper(helper_file& file, const std::wstring& mapping_name, HANDLE inherited) {
    inherit_only inheritance(inherited);
    const std::wstring& path = file.path().native();
    std::wstring command_line = L"\"" + path + L"\" " + mapping_name;
    const std::wstring folder = file.path().parent_path().native();
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = inheritance.get();
    PROCESS_INFORMATION started{};
    if (startup.lpAttributeList == nullptr ||
        !CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                        folder.c_str(), &startup.StartupInfo, &started)) {
        file.discard();
        return {};
    }
    wk::unique_handle helper(started.hProcess);
    const wk::unique_handle thread(started.hThread);
    if (image_identity(helper.get()) != file.identity() || ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        refuse(helper);
        file.discard();
        return {};
    }
    return helper;
}
