// The built helper as a file: its only resource is the manifest it should
// carry, and the uninstaller's resource of type 260, id 131 unpacks to its
// exact bytes.
#include "resources/resource_ids.h"
#include "wk/streams/bzip2.hpp"
#include "wk/streams/resource_stream.hpp"

#include "testkit/program_beside.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct helper_build {
    const wchar_t* file;       // beside the test
    const char* architecture;  // the manifest's processorArchitecture
};

// The helper of this build, and on the 64-bit test target also the shipped
// 32-bit helper that the build makes in its folder i686/.
const helper_build helper_builds[] = {
#if defined(_WIN64)
    {L"delete_helper.exe", "amd64"},
    {L"..\\i686\\bin\\delete_helper.exe", "x86"},
#else
    {L"delete_helper.exe", "x86"},
#endif
};

std::string read_file(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

BOOL CALLBACK add_resource_type(HMODULE, LPWSTR type, LONG_PTR types) {
    reinterpret_cast<std::vector<std::wstring>*>(types)->push_back(
        IS_INTRESOURCE(type) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(type)) : type);
    return TRUE;
}

// The module's resource types, "#" and the number for an integer type.
std::vector<std::wstring> resource_types(HMODULE module) {
    std::vector<std::wstring> types;
    EnumResourceTypesW(module, add_resource_type, reinterpret_cast<LONG_PTR>(&types));
    return types;
}

std::string manifest_text(HMODULE module) {
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (resource == nullptr) {
        return {};
    }
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return std::string(data, SizeofResource(module, resource));
}

TEST(DeleteHelperImage, CarriesOnlyItsManifest) {
    const std::string expected_parts[] = {
        R"(level="asInvoker")",
        R"(uiAccess="false")",
        R"(name="Microsoft.Windows.Common-Controls")",
        R"(version="6.0.0.0")",
        R"(publicKeyToken="6595b64144ccf1df")",
        R"(language="*")",
        R"(supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}")",
        R"(supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}")",
        R"(supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}")",
        R"(supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}")",
        R"(supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")",
    };
    for (const helper_build& build : helper_builds) {
        SCOPED_TRACE(testing::Message() << build.architecture);
        const wk::unique_module helper = wk_test::load_as_data(build.file);
        ASSERT_NE(nullptr, helper.get());
        // No version block, no icon: the manifest is all there is.
        EXPECT_EQ(std::vector<std::wstring>{L"#24"}, resource_types(helper.get()));
        const std::string manifest = manifest_text(helper.get());
        for (const std::string& part : expected_parts) {
            EXPECT_NE(std::string::npos, manifest.find(part)) << part;
        }
        const std::string architecture = std::string("processorArchitecture=\"") + build.architecture + "\"";
        EXPECT_NE(std::string::npos, manifest.find(architecture)) << manifest;
    }
}

TEST(DeleteHelperImage, TheEmbeddedResourceUnpacksToTheHelpersBytes) {
    wk::imemstream resource =
        wk::open_resource_stream(MAKEINTRESOURCEW(RT_DELETE_HELPER), MAKEINTRESOURCEW(IDR_DELETE_HELPER));
    const auto [data, size] = resource.rdbuf()->data_span();
    ASSERT_LT(4u, size);
    // One bzip2 stream, block size 900 k.
    EXPECT_EQ("BZh9", std::string(data, 4));

    wk::memstream unpacked = wk::bzip2_decompress(data, size);
    const auto [bytes, count] = unpacked.rdbuf()->data_span();
    const std::string helper = read_file(wk_test::program_beside(L"delete_helper.exe"));
    ASSERT_FALSE(helper.empty());
    EXPECT_TRUE(std::string(bytes, count) == helper) << "unpacked " << count << " bytes, helper " << helper.size();
}

}  // namespace
