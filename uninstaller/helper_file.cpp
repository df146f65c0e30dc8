#include "uninstaller/helper_file.hpp"

#include "wk/core/errors.hpp"
#include "wk/fs/unique_name.hpp"

#include <sddl.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Owner Administrators; a protected DACL (P: nothing inherited from the
// folder) allowing all file access (FA) to SYSTEM (SY) and Administrators (BA).
constexpr wchar_t helper_file_sddl[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)";
// Draws of a new name when an entry appears at the drawn one before it is
// created; only a folder that something keeps filling runs out of them.
constexpr int create_attempts = 100;
// What one read of the check takes.
constexpr DWORD check_chunk_bytes = 64 * 1024;

// Has the file go once its last handle is closed; needs DELETE access.
void mark_for_deletion(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file of a drawn name in `folder`, open for writing and deleting, that
// others may only read. An entry that appears at the drawn name is never
// opened, truncated or followed: another name is drawn.
wk::unique_handle create_new_file(const std::filesystem::path& folder, std::filesystem::path& path) {
    const wk::unique_local security = helper_file_security();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.get(), FALSE};
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        path = folder / wk::make_unique_name(helper_file_pattern);
        wk::unique_handle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                           &attributes, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (file) {
            return file;
        }
        if (const DWORD error = GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            wk::throw_win32_error(static_cast<int>(error));
        }
    }
    wk::throw_win32_error(ERROR_FILE_EXISTS);
}

bool write_all(HANDLE file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

// Whether the rest of the file, from its current position, is exactly `bytes`.
bool holds_exactly(HANDLE file, std::span<const std::byte> bytes) {
    std::array<std::byte, check_chunk_bytes> chunk;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk.data(), check_chunk_bytes, &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return bytes.empty();
        }
        if (read > bytes.size() || !std::equal(chunk.begin(), chunk.begin() + read, bytes.begin())) {
            return false;
        }
        bytes = bytes.subspan(read);
    }
}

}  // namespace

std::optional<file_identity> identity_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return std::nullopt;
    }
    return file_identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

wk::unique_local helper_file_security() {
    wk::unique_local security;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(helper_file_sddl, SDDL_REVISION_1, security.receiver(),
                                                              nullptr)) {
        wk::throw_win32_error(static_cast<int>(GetLastError()));
    }
    return security;
}

helper_file::helper_file(const std::filesystem::path& folder, std::span<const std::byte> bytes) {
    wk::unique_handle file = create_new_file(folder, path_);
    const std::optional<file_identity> identity = identity_of(file.get());
    if (!identity || !write_all(file.get(), bytes)) {
        const DWORD error = GetLastError();
        mark_for_deletion(file.get());
        wk::throw_win32_error(static_cast<int>(error));
    }
    identity_ = *identity;
}

helper_file::~helper_file() {
    discard();
}

bool helper_file::lock_and_verify(std::span<const std::byte> bytes) {
    wk::unique_handle lock(CreateFileW(path_.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Another file put at the name is never held: discarding deletes what
    // the lock holds.
    if (!lock || identity_of(lock.get()) != identity_) {
        return false;
    }
    lock_ = std::move(lock);
    return holds_exactly(lock_.get(), bytes);
}

void helper_file::discard() {
    if (!owned_) {
        return;
    }
    owned_ = false;
    if (lock_) {
        mark_for_deletion(lock_.get());
        lock_.reset();
        return;
    }
    // A link or another file put at the name meanwhile is left alone.
    const wk::unique_handle file(CreateFileW(path_.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file && identity_of(file.get()) == identity_) {
        mark_for_deletion(file.get());
    }
}
