// The DLL search restriction that the deletion helper and the uninstaller
// link, in probes that link the very same object: copied with a planted DLL
// beside them into a folder of the temporary folder, as the helper runs,
// they cannot load that DLL by its bare name, neither from main nor from a
// global initialised before it; by its full path they can. A probe without
// the restriction finds the planted DLL every way, which shows that the
// search would otherwise take it.
#include "tests/delete_helper/dll_search_probe.hpp"

#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/scratch_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct probe_case {
    const char* name;
    const wchar_t* program;
    // The dll_probe_load bits of the loads that find the planted DLL.
    unsigned found;
};

void PrintTo(const probe_case& c, std::ostream* out) {
    *out << c.name;
}

class DllSearchTest : public ::testing::TestWithParam<probe_case> {};

TEST_P(DllSearchTest, PlantedDllBesideTheProgram) {
    const probe_case& c = GetParam();
    const wk_test::scratch_folder folder(L"dll_search");
    ASSERT_TRUE(folder.created());
    const std::filesystem::path program = folder.path() / c.program;
    std::error_code error;
    ASSERT_TRUE(std::filesystem::copy_file(wk_test::program_beside(c.program), program, error)) << error.message();
    const std::filesystem::path planted =
        std::filesystem::path(wk_test::program_beside(WK_TEST_DLL_FOLDER)) / planted_dll_name;
    ASSERT_TRUE(std::filesystem::copy_file(planted, folder.path() / planted_dll_name, error)) << error.message();

    const wk_test::second_process probe(wk_test::program_file{program.native()});
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(c.found, probe.wait()) << "dll_probe_load bits of the loads that found the DLL";
}

INSTANTIATE_TEST_SUITE_P(Probes, DllSearchTest,
                         ::testing::Values(probe_case{"Restricted", L"system_dll_search_probe.exe", by_full_path},
                                           probe_case{"Unrestricted", L"unrestricted_dll_probe.exe",
                                                      by_name_at_startup_priority | by_name_at_default_priority |
                                                          by_name_in_main | by_full_path}),
                         [](const ::testing::TestParamInfo<probe_case>& info) { return std::string(info.param.name); });

}  // namespace
