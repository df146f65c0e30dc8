/*
 * Creates named kernel mutexes and semaphores under "Global\" with a DACL open to Everyone, and
 * wraps them in holders that track what they owe. named_mutex records whether it holds its mutex
 * and releases it when destroyed. named_semaphore keeps in units_ the units it added (positive) or
 * took (negative) and settles that balance when destroyed. instance_semaphore builds one such
 * semaphore per process on first use.
 */
#include "wk/sync/named_objects.hpp"

#include "wk/core/application_id.hpp"
#include "wk/security/acl.hpp"
#include "wk/security/security_descriptor.hpp"

#include <utility>

namespace wk {
namespace {

constexpr wchar_t instance_mutex_suffix[] = L".{5ead623c-dfcd-474d-8e3c-e6978cac039e}";
constexpr wchar_t instance_semaphore_suffix[] = L".{a3526b56-ca7c-4e16-8a26-da7758a378fd}";
constexpr LONG instance_semaphore_maximum = 0x7FFFFFFF;

// Runs create(attributes, full name) with a DACL that allows access_mask to
// Everyone, then restores the creating call's last error after the clean-up,
// so that ERROR_ALREADY_EXISTS reaches the caller.
template <typename Create>
HANDLE create_global_object(const wchar_t* name, DWORD access_mask, Create create) {
    const std::wstring full_name = std::wstring(L"Global\\") + name;
    HANDLE handle = nullptr;
    DWORD error = ERROR_SUCCESS;
    try {
        const acl dacl(sid_kind::everyone, access_mask);
        security_descriptor descriptor;
        descriptor.set_dacl(dacl.pacl());
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor.psd(), FALSE};
        handle = create(&attributes, full_name.c_str());
        // Read at once, before the descriptor and ACL destructors run calls that could overwrite
        // the last error.
        error = GetLastError();
    } catch (HRESULT) {
        handle = nullptr;
        error = ERROR_CAN_NOT_COMPLETE;
    }
    SetLastError(error);
    return handle;
}

bool taken(DWORD wait_result) {
    // An abandoned mutex still passes to the waiter, so it counts as owned just like a normal
    // acquisition.
    return wait_result == WAIT_OBJECT_0 || wait_result == WAIT_ABANDONED;
}

}  // namespace

HANDLE create_global_mutex(bool initial_owner, const wchar_t* name) {
    return create_global_object(name, MUTEX_ALL_ACCESS, [&](SECURITY_ATTRIBUTES* attributes, const wchar_t* full_name) {
        return CreateMutexW(attributes, initial_owner, full_name);
    });
}

HANDLE create_global_semaphore(LONG initial_count, LONG maximum_count, const wchar_t* name) {
    return create_global_object(name, SEMAPHORE_ALL_ACCESS,
                                [&](SECURITY_ATTRIBUTES* attributes, const wchar_t* full_name) {
                                    return CreateSemaphoreW(attributes, initial_count, maximum_count, full_name);
                                });
}

std::wstring make_instance_mutex_name(std::wstring application_id) {
    return application_id + instance_mutex_suffix;
}

named_mutex::named_mutex(const wchar_t* name, bool initial_owner, bool global)
    : handle_(global ? create_global_mutex(initial_owner, name) : CreateMutexW(nullptr, initial_owner, name)) {
    if (handle_ && initial_owner && GetLastError() == ERROR_ALREADY_EXISTS) {
        // The existing mutex was opened, not taken.
        owned_ = taken(WaitForSingleObject(handle_.get(), INFINITE));
    } else {
        owned_ = handle_ && initial_owner;
    }
}

named_mutex::~named_mutex() {
    if (owned_) {
        ReleaseMutex(handle_.get());
    }
}

bool named_mutex::try_lock() {
    owned_ = taken(WaitForSingleObject(handle_.get(), 0));
    return owned_;
}

void named_mutex::unlock() {
    ReleaseMutex(handle_.get());
    owned_ = false;
}

named_semaphore::named_semaphore(const wchar_t* name, LONG initial_count, LONG maximum_count)
    : handle_(create_global_semaphore(initial_count, maximum_count, name)) {}

named_semaphore::named_semaphore(named_semaphore&& other) noexcept
    : handle_(std::move(other.handle_)), units_(std::exchange(other.units_, 0)) {}

named_semaphore::~named_semaphore() {
    if (units_ > 0) {
        // All the units come back together or none does.
        LONG taken_back = 0;
        // Each unit is taken back without waiting, stopping at the first failure: units_ 3 with
        // only 2 available takes 2.
        while (taken_back < units_ && WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0) {
            ++taken_back;
        }
        if (taken_back == units_) {
            units_ = 0;
        } else if (taken_back > 0) {
            // The partial take is undone: the 2 units from that example go back and units_ stays
            // 3.
            ReleaseSemaphore(handle_.get(), taken_back, nullptr);
        }
    } else if (units_ < 0) {
        if (ReleaseSemaphore(handle_.get(), -units_, nullptr)) {
            units_ = 0;
        }
    }
}

bool named_semaphore::add_unit() {
    if (!ReleaseSemaphore(handle_.get(), 1, nullptr)) {
        return false;
    }
    // Counted only after the release succeeds, so the destructor never reclaims a unit that was
    // not added.
    ++units_;
    return true;
}

bool named_semaphore::take_unit() {
    if (WaitForSingleObject(handle_.get(), 0) != WAIT_OBJECT_0) {
        return false;
    }
    --units_;
    return true;
}

LONG named_semaphore::probe_count() {
    LONG previous = 0;
    // Adding a unit reports the count just before it, and the zero-timeout wait removes that unit
    // again: a count of 2 gives previous 2.
    if (!ReleaseSemaphore(handle_.get(), 1, &previous)) {
        return 0;
    }
    WaitForSingleObject(handle_.get(), 0);
    return previous;
}

named_semaphore& instance_semaphore() {
    // Built once, with thread-safe initialization, on the first call; the lambda's result is moved
    // into the static.
    static named_semaphore semaphore = [] {
        const std::wstring name = application_id() + instance_semaphore_suffix;
        named_semaphore created(name.c_str(), 0, instance_semaphore_maximum);
        // This unit is recorded in units_, so the static's destructor takes it back at process
        // exit.
        created.add_unit();
        return created;
    }();
    return semaphore;
}

}  // namespace wk
