#include "wk/ui/comctl32_version.hpp"

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <shlwapi.h>

#include <string_view>

namespace wk {
namespace {

constexpr std::uint32_t version_6_0 = 0x60000;

// The common-controls module in use, released on destruction when it was
// loaded here.
class comctl32_module {
public:
    comctl32_module() : handle_(GetModuleHandleW(L"Comctl32.dll")) {
        if (handle_ == nullptr) {
            loaded_.reset(LoadLibraryExW(L"Comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
            if (!loaded_) {
                loaded_.reset(LoadLibraryExW(L"Comctl32.dll", nullptr, 0));
            }
            handle_ = loaded_.get();
        }
    }

    HMODULE get() const { return handle_; }

private:
    HMODULE handle_;
    unique_module loaded_;
};

bool running_on_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Whether the module's file lies in the side-by-side store's folder of the
// Common-Controls assembly of version 6, such as
// C:\windows\winsxs\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0.2600.2982_none_deadbeef.
// Works on the stack only, so that the question cannot throw.
bool loaded_from_common_controls_6_assembly(HMODULE module) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    CharLowerBuffW(buffer, length);
    const std::wstring_view path(buffer, length);
    const std::wstring_view store = L"\\winsxs\\";
    const std::size_t at = path.rfind(store);
    if (at == std::wstring_view::npos) {
        return false;
    }
    std::wstring_view assembly = path.substr(at + store.size());
    assembly = assembly.substr(0, assembly.find(L'\\'));
    return assembly.find(L"_microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::wstring_view::npos;
}

// Wine's comctl32 reports 5.81 from DllGetVersion, also when it is the copy
// of the Common-Controls 6.0 assembly that the process's manifest activated
// and that provides the version 6 controls. Only that case, under Wine, is
// taken as 6.0; every other answer stands as reported.
std::uint32_t corrected_for_wine(HMODULE module, std::uint32_t reported) {
    if (reported < version_6_0 && running_on_wine() && loaded_from_common_controls_6_assembly(module)) {
        return version_6_0;
    }
    return reported;
}

}  // namespace

std::uint32_t comctl32_version() noexcept {
    const comctl32_module module;
    if (module.get() == nullptr) {
        return 0;
    }
    const auto get_version =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(module.get(), "DllGetVersion")));
    if (get_version == nullptr) {
        return 0;
    }
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof info;
    if (FAILED(get_version(&info))) {
        return 0;
    }
    const std::uint32_t reported = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
    return corrected_for_wine(module.get(), reported);
}

}  // namespace wk
