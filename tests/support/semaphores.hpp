#pragma once
// Looking at a global semaphore from outside the code that holds it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace wk_test {

// The semaphore Global\<name>, opened with every right; null when it does
// not exist.
inline HANDLE open_global_semaphore(const std::wstring& name) {
    return OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, (L"Global\\" + name).c_str());
}

// The count of a semaphore, read by adding a unit and taking it back.
inline LONG semaphore_count(HANDLE semaphore) {
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));
    return previous;
}

}  // namespace wk_test
