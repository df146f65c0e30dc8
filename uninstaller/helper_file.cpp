#include "uninstaller/helper_file.hpp"

#include "wk/core/errors.hpp"
#include "wk/fs/unique_name.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr wchar_t helper_file_pattern[] = L"wk-%%%%%.tmp";
// Draws of a new name when an entry appears at the drawn one before it is
// created; only a folder that something keeps filling runs out of them.
constexpr int create_attempts = 100;
// What one read of the check takes.
constexpr DWORD check_chunk_bytes = 64 * 1024;

std::optional<file_identity> identity_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return std::nullopt;
    }
    return file_identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Has the file go once its last handle is closed; needs DELETE access.
void mark_for_deletion(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file of a drawn name in the temporary folder, open for writing and
// deleting, that others may only read. An entry that appears at the drawn
// name is never opened, truncated or followed: another name is drawn.
wk::unique_handle create_new_file(std::filesystem::path& path) {
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        path = wk::make_unique_temp_path(helper_file_pattern);
        wk::unique_handle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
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

helper_file::helper_file(std::span<const std::byte> bytes) {
    wk::unique_handle file = create_new_file(path_);
    const std::optional<file_identity> identity = identity_of(file.get());
    if (!identity || !write_all(file.get(), bytes)) {
        const DWORD error = GetLastError();
        mark_for_deletion(file.get());
        wk::throw_win32_error(static_cast<int>(error));
    }
    identity_ = *identity;
}

helper_file::~helper_file() {
    lock_.reset();
    if (handed_over_) {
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

bool helper_file::lock_and_verify(std::span<const std::byte> bytes) {
    lock_.reset(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    return lock_ && identity_of(lock_.get()) == identity_ && holds_exactly(lock_.get(), bytes);
}
