#pragma once
// Scaffolding of the uninstall-run tests: the application object as the
// prepare step leaves it, the product's keys in a redirected
// HKEY_LOCAL_MACHINE, the stand-in product and its hold, and looks at files
// and keys.

#include "uninstaller/uninstall_app.hpp"
#include "wk/core/application_id.hpp"
#include "wk/core/unique_handle.hpp"

#include "testkit/program_beside.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_key.hpp"
#include "tests/uninstaller/stand_in_protocol.hpp"
#include "tests/uninstaller/stand_in_record.hpp"
#include "uninstaller/uninstall_key.hpp"

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace wk_test {

inline bool entry_exists(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file with some content and the given attributes; false when it could
// not be made.
inline bool make_file(const std::filesystem::path& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, "installed", 9, &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok;
}

inline bool key_exists(HKEY root, const std::wstring& subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// An application id of this process's own, set on the first call, so that
// the tests running in parallel each have their own single-instance mutex.
inline const std::wstring& test_application_id() {
    if (wk::application_id().empty()) {
        wk::application_id() = L"WkUninstallRunTest." + std::to_wstring(GetCurrentProcessId());
    }
    return wk::application_id();
}

// The application object as the prepare step leaves it: its single-instance
// mutex is owned.
class prepared_app {
    // Before the application object opens the mutex, which is named after it.
    const bool named_ = !test_application_id().empty();

public:
    prepared_app() { app.instance_mutex.try_lock(); }

    // The mutex's full name, as another program opens it.
    static std::wstring mutex_name() { return L"Global\\" + wk::make_instance_mutex_name(test_application_id()); }

    // Whether another thread could take the mutex now (and gave it back).
    static bool mutex_free_for_others() {
        bool free = false;
        std::thread other([&] {
            const HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutex_name().c_str());
            const DWORD result = WaitForSingleObject(mutex, 0);
            free = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
            if (free) {
                ReleaseMutex(mutex);
            }
            CloseHandle(mutex);
        });
        other.join();
        return free;
    }

    uninstall_app app;
};

inline const std::wstring product_entry = product_uninstall_key(planora_6);
inline const std::wstring other_entry = std::wstring(uninstall_entries_key) + L"\\Tessaro 8";

// While it lives, this process's HKEY_LOCAL_MACHINE is a scratch key that
// holds the product's uninstall entry (with a value and a subkey), another
// product's entry beside it, and the maker's key naming the product's
// executable.
class registered_product {
public:
    explicit registered_product(const std::filesystem::path& exe) {
        writable_key(root_.get(), L"Software\\Wendrak").set_string(L"Planora 6 Path", REG_SZ, exe.native());
        add_uninstall_entries();
    }

    bool active() const { return root_.get() != nullptr && redirect_.active(); }

    // The product's and the other product's entries, (again) as installed.
    void add_uninstall_entries() const {
        writable_key(root_.get(), product_entry).set_string(uninstall_string_value, REG_SZ, L"C:\\Uninstall.exe");
        writable_key(root_.get(), product_entry + L"\\Details").set_dword(L"Size", 1);
        writable_key(root_.get(), other_entry).set_string(uninstall_string_value, REG_SZ, L"C:\\Other.exe");
    }

    bool has_product_entry() const { return key_exists(root_.get(), product_entry); }
    bool has_other_entry() const { return key_exists(root_.get(), other_entry); }

private:
    scratch_key root_{L"uninstall_run"};
    predefined_key_redirect redirect_{HKEY_LOCAL_MACHINE, root_.get()};
};

// The stand-in product, copied to a folder with blanks in its name and
// steered through this process's environment, which it inherits.
class stand_in_product {
public:
    explicit stand_in_product(const std::filesystem::path& folder)
        : exe_(folder / L"Planora 6" / L"Planora 6 stand-in.exe"), record_(folder / L"stand-in record.txt") {
        std::filesystem::create_directories(exe_.parent_path());
        copied_ = CopyFileW(program_beside(L"product_stand_in.exe").c_str(), exe_.c_str(), FALSE) != FALSE;
    }

    bool copied() const { return copied_; }
    const std::filesystem::path& exe() const { return exe_; }

    void exit_with(LONG code) const {
        SetEnvironmentVariableW(stand_in::exit_code_variable, std::to_wstring(code).c_str());
    }
    void broadcast(bool on) const { SetEnvironmentVariableW(stand_in::broadcast_variable, on ? L"1" : nullptr); }

    // Forgets what an earlier run recorded.
    void clear_record() const { DeleteFileW(record_.c_str()); }

    // Whether a run has written its whole record (the process id comes last).
    bool recorded() const { return record().contains(stand_in::process_id); }

    // What the last run recorded, line by line; empty when it did not run.
    std::map<std::wstring, std::wstring> record() const { return read_stand_in_record(record_); }

private:
    std::filesystem::path exe_;
    std::filesystem::path record_;
    bool copied_ = false;
    // The stand-in's settings: exit code 0 and no broadcast until changed;
    // each put back as it was once this is gone.
    const scoped_environment_variable record_setting_{stand_in::record_variable, record_.native()};
    const scoped_environment_variable mutex_setting_{stand_in::mutex_variable, prepared_app::mutex_name()};
    const scoped_environment_variable exit_code_setting_{stand_in::exit_code_variable, L"0"};
    const scoped_environment_variable broadcast_setting_{stand_in::broadcast_variable, std::nullopt};
};

// While it lives, a stand-in started from this process waits, once it has
// recorded, until release() or this object's end (a minute at most).
class stand_in_hold {
public:
    stand_in_hold() = default;
    stand_in_hold(const stand_in_hold&) = delete;
    stand_in_hold& operator=(const stand_in_hold&) = delete;
    ~stand_in_hold() { release(); }

    bool active() const { return static_cast<bool>(event_) && setting_.applied(); }
    void release() const { SetEvent(event_.get()); }

private:
    const std::wstring name_ = L"WkStandInHold." + std::to_wstring(GetCurrentProcessId());
    const wk::unique_handle event_{CreateEventW(nullptr, TRUE, FALSE, name_.c_str())};
    const scoped_environment_variable setting_{stand_in::hold_variable, name_};
};

}  // namespace wk_test
