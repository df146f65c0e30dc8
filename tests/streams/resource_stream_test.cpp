// Resource streams over this program's resources and those of
// resource_stream_other.exe, loaded as a data file; bzip2 decompression of a
// program file compressed at build time.
#include "wk/streams/bzip2.hpp"
#include "wk/streams/resource_stream.hpp"

#include "wk/l10n/language.hpp"

#include "testkit/program_beside.hpp"

#include <windows.h>

#include <boost/iostreams/filter/bzip2.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The test resources are numbered ids under type 300. in_both exists in both this program and
// resource_stream_other.exe with different text, only_in_program exists only here, empty_resource
// has zero bytes, and 99 exists nowhere.
const wchar_t* const test_type = MAKEINTRESOURCEW(300);
const wchar_t* const only_in_program = MAKEINTRESOURCEW(1);
const wchar_t* const in_both = MAKEINTRESOURCEW(2);
const wchar_t* const empty_resource = MAKEINTRESOURCEW(3);
const wchar_t* const missing = MAKEINTRESOURCEW(99);

std::string read_all(std::istream& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Copies the whole content without moving the read position.
std::string span_text(wk::membuf& buffer) {
    const auto [data, size] = buffer.data_span();
    return std::string(data, size);
}

// The resource's bytes as the module itself gives them.
struct module_bytes {
    const void* data = nullptr;
    DWORD size = 0;
};

// Serves as the reference for the stream. A name that is not found gives null data and size 0;
// otherwise this returns the module's own pointer and size for the resource.
module_bytes lock_directly(HMODULE module, const wchar_t* type, const wchar_t* name) {
    const HRSRC resource = FindResourceW(module, name, type);
    if (!resource) {
        return {};
    }
    return {LockResource(LoadResource(module, resource)), SizeofResource(module, resource)};
}

// A miss must give null data and zero size, not a pointer to a zero-length resource.
void expect_empty(wk::imemstream& stream, const wchar_t* what) {
    const auto [data, size] = stream.rdbuf()->data_span();
    EXPECT_EQ(nullptr, data) << what;
    EXPECT_EQ(0u, size) << what;
    EXPECT_EQ(std::char_traits<char>::eof(), stream.get()) << what;
}

class ResourceStreamTest : public ::testing::Test {
protected:
    // Setting the language again leaves the resource module unresolved.
    void SetUp() override { wk::set_language(wk::language_state::instance().language); }

    wk::language_state& state() { return wk::language_state::instance(); }
};

// The first open resolves the unset resource module to the program's own module.
TEST_F(ResourceStreamTest, WithoutAResourceModuleReadsAndStoresTheProgramFile) {
    ASSERT_EQ(nullptr, state().resource_module);
    wk::imemstream stream = wk::open_resource_stream(test_type, in_both);
    EXPECT_EQ(GetModuleHandleW(nullptr), state().resource_module);
    EXPECT_EQ("program copy", read_all(stream));
}

TEST_F(ResourceStreamTest, ViewsTheResourcesOwnBytes) {
    const HMODULE program = GetModuleHandleW(nullptr);
    for (const auto& [type, name] : {std::pair{test_type, only_in_program}, std::pair{L"BZIP2", L"PAYLOAD"}}) {
        const module_bytes direct = lock_directly(program, type, name);
        ASSERT_NE(nullptr, direct.data);
        wk::imemstream stream = wk::open_resource_stream(type, name);
        const auto [data, size] = stream.rdbuf()->data_span();
        // Pointer equality shows the stream reads the loaded resource in place, with no copy.
        EXPECT_EQ(direct.data, data);
        EXPECT_EQ(direct.size, size);
    }
}

TEST_F(ResourceStreamTest, MissesGiveAnEmptyStream) {
    // The zero-length resource does exist with non-null data, yet the stream is expected to treat
    // it like a miss.
    const module_bytes zero = lock_directly(GetModuleHandleW(nullptr), test_type, empty_resource);
    ASSERT_NE(nullptr, zero.data) << "the empty resource exists";
    ASSERT_EQ(0u, zero.size);

    wk::imemstream none = wk::open_resource_stream(test_type, missing);
    expect_empty(none, L"missing");
    wk::imemstream empty = wk::open_resource_stream(test_type, empty_resource);
    expect_empty(empty, L"empty");
    wk::imemstream unknown_type = wk::open_resource_stream(L"NO_SUCH_TYPE", only_in_program);
    expect_empty(unknown_type, L"unknown type");
}

// The resource module set to another program's module.
class OtherModuleTest : public ResourceStreamTest {
protected:
    // The base SetUp must run first, because resetting the language clears the resource module
    // that the next lines set.
    void SetUp() override {
        ResourceStreamTest::SetUp();
        ASSERT_NE(nullptr, other_.get());
        state().resource_module = other_.get();
    }
    // The resource module goes back to unresolved before the module is freed.
    void TearDown() override { wk::set_language(state().language); }

    // Initialised before SetUp runs; the program is loaded as a data file, so only its resources
    // are used.
    const wk::unique_module other_ = wk_test::load_as_data(L"resource_stream_other.exe");
};

TEST_F(OtherModuleTest, LooksInTheResourceModuleFirstThenInTheProgramFile) {
    wk::imemstream from_module = wk::open_resource_stream(test_type, in_both);
    // The stream points into the other module's copy, which takes precedence over the program's.
    EXPECT_EQ(lock_directly(other_.get(), test_type, in_both).data, from_module.rdbuf()->data_span().first);
    EXPECT_EQ("module copy", read_all(from_module));

    wk::imemstream from_program = wk::open_resource_stream(test_type, only_in_program);
    EXPECT_EQ(lock_directly(GetModuleHandleW(nullptr), test_type, only_in_program).data,
              from_program.rdbuf()->data_span().first);
    EXPECT_EQ("program only", read_all(from_program));
    // Falling back to the program file does not change the chosen resource module.
    EXPECT_EQ(other_.get(), state().resource_module);

    wk::imemstream none = wk::open_resource_stream(test_type, missing);
    expect_empty(none, L"missing");
    wk::imemstream empty = wk::open_resource_stream(test_type, empty_resource);
    expect_empty(empty, L"empty");
}

class Bzip2Test : public ResourceStreamTest {
protected:
    void SetUp() override {
        ResourceStreamTest::SetUp();
        wk::imemstream stream = wk::open_resource_stream(L"BZIP2", L"PAYLOAD");
        // A copy is kept, so each test can alter or cut its own input.
        compressed_ = span_text(*stream.rdbuf());
        ASSERT_FALSE(compressed_.empty());
    }

    std::string compressed_;
};

TEST_F(Bzip2Test, DecompressesToTheOriginalBytes) {
    const std::filesystem::path program = wk_test::program_beside(L"resource_stream_other.exe");
    std::ifstream file(program, std::ios::binary);
    const std::string original = read_all(file);
    // The file must be larger than three 4096-byte chunks, so decompression goes through several
    // copy buffers.
    ASSERT_GT(original.size(), 3 * 4096u) << "several copy buffers' worth";

    wk::memstream result = wk::bzip2_decompress(compressed_.data(), compressed_.size());
    // The data span already holds the whole output, and reading it back still starts from the
    // first byte.
    EXPECT_TRUE(span_text(*result.rdbuf()) == original);
    const std::string read = read_all(result);
    EXPECT_EQ(original.size(), read.size());
    EXPECT_TRUE(read == original) << "read from the start";
}

TEST_F(Bzip2Test, CorruptInputThrows) {
    std::string flipped = compressed_;
    // A flipped middle byte, the first half alone, and plain text must each throw bzip2_error
    // rather than give partial output.
    flipped[flipped.size() / 2] ^= 0x55;
    const std::string truncated = compressed_.substr(0, compressed_.size() / 2);
    const std::string not_bzip2 = "plain text, not bzip2";
    for (const std::string& input : {flipped, truncated, not_bzip2}) {
        EXPECT_THROW(wk::bzip2_decompress(input.data(), input.size()), boost::iostreams::bzip2_error)
            << input.size() << " bytes";
    }
}

}  // namespace
