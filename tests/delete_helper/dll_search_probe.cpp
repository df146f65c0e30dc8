// Loads the planted DLL beside this program's file: by its bare name from
// globals at the start-up's priority and at default priority, and from main,
// and by its full path from main. Each load is undone at once, so that the
// next one searches afresh. The exit code has a bit set for every load that
// found the DLL (dll_probe_load).
#include "tests/delete_helper/dll_search_probe.hpp"

#include "wk/core/startup.hpp"

#include "testkit/program_beside.hpp"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

// Constant-initialised, so it is zero before any global's initialiser runs.
unsigned found = 0;

void try_load(dll_probe_load load, const std::wstring& name) {
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(LoadLibraryW(name.c_str()),
                                                                                         &FreeLibrary);
    if (module != nullptr) {
        found |= load;
    }
}

struct load_during_initialisation {
    explicit load_during_initialisation(dll_probe_load load) { try_load(load, planted_dll_name); }
};

[[maybe_unused]] __attribute__((init_priority(wk::startup_init_priority)))
const load_during_initialisation at_startup_priority{by_name_at_startup_priority};
[[maybe_unused]] const load_during_initialisation at_default_priority{by_name_at_default_priority};

}  // namespace

int main() {
    try_load(by_name_in_main, planted_dll_name);
    try_load(by_full_path, wk_test::program_beside(planted_dll_name));
    return static_cast<int>(found);
}
