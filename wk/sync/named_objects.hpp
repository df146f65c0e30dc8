#pragma once
// Named mutexes and semaphores in the global kernel namespace, shared by every
// program of one application id whatever desktop it runs on. Objects created
// here grant Everyone full access and give handles that children do not
// inherit.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>

namespace wk {

// Create or open the mutex / semaphore "Global\" + name. On return the last
// error is the creating call's (ERROR_ALREADY_EXISTS when an existing object
// was opened), or ERROR_CAN_NOT_COMPLETE when its security could not be built.
// Throw nothing; a failure gives a null handle.
HANDLE create_global_mutex(bool initial_owner, const wchar_t* name);
HANDLE create_global_semaphore(LONG initial_count, LONG maximum_count, const wchar_t* name);

// The name of the single-instance mutex of an application id.
std::wstring make_instance_mutex_name(std::wstring application_id);

class named_mutex {
public:
    // Creates or opens the mutex, under "Global\" when global is true. Asking
    // for the initial owner of a mutex that already exists waits until it is
    // free.
    named_mutex(const wchar_t* name, bool initial_owner, bool global);
    named_mutex(const named_mutex&) = delete;
    named_mutex& operator=(const named_mutex&) = delete;
    ~named_mutex();

    // Takes the mutex without waiting; a mutex whose holder ended without
    // releasing it counts as taken.
    bool try_lock();
    // Releases the mutex whether or not this holder owns it.
    void unlock();

    HANDLE handle() const { return handle_.get(); }
    bool owned() const { return owned_; }

private:
    unique_handle handle_;
    bool owned_ = false;
};

// A named semaphore used as a presence counter: every program adds a unit
// while it runs and nobody waits on it to block. When destroyed, the holder
// takes back the units it added, all of them or none, and gives back those
// it took.
class named_semaphore {
public:
    // A holder without semaphore: it adds nothing and probes 0.
    named_semaphore() = default;
    // Creates or opens the semaphore "Global\" + name; without a handle when
    // that fails.
    named_semaphore(const wchar_t* name, LONG initial_count, LONG maximum_count);
    named_semaphore(named_semaphore&& other) noexcept;
    named_semaphore& operator=(named_semaphore&&) = delete;
    ~named_semaphore();

    // Raises the count by one and owes that unit; false when it cannot.
    bool add_unit();
    // Lowers the count by one without waiting and owes it back; false when
    // the count is 0.
    bool take_unit();
    // The count as this call found it, this process's own unit included; 0
    // when it cannot tell.
    LONG probe_count();

    HANDLE handle() const { return handle_.get(); }
    LONG units() const { return units_; }

private:
    unique_handle handle_;
    LONG units_ = 0;
};

// The process's running-instance semaphore, named after wk::application_id,
// with this process's unit added on the first call and taken back at exit.
named_semaphore& instance_semaphore();

}  // namespace wk
