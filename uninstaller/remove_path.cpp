#include "uninstaller/remove_path.hpp"

#include "wk/core/unique_handle.hpp"

#include <windows.h>

namespace {

// The attributes that a handle may set; FILE_BASIC_INFO takes 0 as "leave
// them as they are", so an entry without any of them gets the normal one.
constexpr DWORD settable_attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool set_attributes(HANDLE entry, DWORD attributes) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes & settable_attributes;
    if (basic.FileAttributes == 0) {
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

// A read-only entry refuses deletion. Its attribute is cleared through a
// handle to the entry itself, so that a link's target keeps its own, and is
// put back when the entry still cannot go (a file in use, a folder that is
// not empty). The entry is gone once this handle closes.
bool remove_read_only(const wchar_t* path, DWORD attributes) {
    const wk::unique_handle entry(
        CreateFileW(path, DELETE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry || !set_attributes(entry.get(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        return false;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition)) {
        return true;
    }
    set_attributes(entry.get(), attributes);
    return false;
}

}  // namespace

bool remove_path(const std::wstring& path) noexcept {
    const wchar_t* const name = path.c_str();
    // Nearly every entry is a plain file: one call. A missing entry, a file
    // in use or a name that cannot be one leave nothing more to try.
    if (DeleteFileW(name)) {
        return true;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED) {
        return false;
    }
    // Refused: most often a folder or a link to one, which goes itself.
    if (RemoveDirectoryW(name)) {
        return true;
    }
    // A read-only file or folder; anything else stays. The attributes are the
    // entry's own: links are not followed.
    const DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           remove_read_only(name, attributes);
}
