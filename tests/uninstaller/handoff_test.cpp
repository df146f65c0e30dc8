// The finish step, handing this program's file and folders to a helper that
// this test carries in its resources (handoff_standin_helper, which records
// what it was given and what it may do), and, through finish_probe programs
// started as second processes, its failures and a whole hand-off to the real
// deletion helper.
#include "delete_helper/delete_request.hpp"
#include "uninstaller/uninstall_app.hpp"
#include "wk/core/unique_handle.hpp"
#include "wk/fs/known_folders.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/fs/random.hpp"

#include "testkit/helper_files.hpp"
#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "testkit/wait.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/handoff_standin_protocol.hpp"
#include "tests/uninstaller/stand_in_record.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace protocol = wk_test::handoff_stand_in;

// Where the record's fields lie. The shipped 32-bit programs exchange 528
// bytes; on the 64-bit test target the handle takes 8 bytes, which moves the
// path to 8 and the count to 528, and pads the record to 536.
struct record_layout {
    std::size_t process_offset;
    std::size_t process_size;
    std::size_t path_offset;
    std::size_t levels_offset;
    std::size_t size;
};
#if defined(_WIN64)
constexpr record_layout layout{0, 8, 8, 528, 536};
#else
constexpr record_layout layout{0, 4, 4, 524, 528};
#endif
constexpr std::size_t path_units = 260;

// What the stand-in helper recorded, line by line.
using standin_report = std::map<std::wstring, std::wstring>;

std::string read_bytes(const fs::path& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The record that the stand-in read from the mapping.
std::vector<unsigned char> record_of(const standin_report& report) {
    const std::wstring& hexadecimal = report.at(protocol::record);
    std::vector<unsigned char> record;
    for (std::size_t i = 0; i + 1 < hexadecimal.size(); i += 2) {
        record.push_back(static_cast<unsigned char>(std::stoi(hexadecimal.substr(i, 2), nullptr, 16)));
    }
    return record;
}

// The record's path field, cut at its first NUL, and whether every unit after
// the text is NUL.
std::wstring record_path(const std::vector<unsigned char>& record, bool& zero_filled) {
    std::wstring units(path_units, L'\0');
    std::memcpy(units.data(), record.data() + layout.path_offset, path_units * sizeof(wchar_t));
    const std::size_t length = units.find(L'\0');
    zero_filled = length != std::wstring::npos && units.find_first_not_of(L'\0', length) == std::wstring::npos;
    return units.substr(0, length);
}

std::int32_t record_levels(const std::vector<unsigned char>& record) {
    std::int32_t levels = 0;
    std::memcpy(&levels, record.data() + layout.levels_offset, sizeof levels);
    return levels;
}

std::wstring own_path() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The next helper file name that the process's engine will draw, taken from
// a copy; each call moves the copy on.
std::wstring predicted_name(std::mt19937& reference) {
    std::wstring name = helper_file_pattern;
    for (wchar_t& unit : name) {
        if (unit == L'%') {
            unit = L"0123456789abcdef"[reference() >> 28];
        }
    }
    return name;
}

ULONGLONG system_time_now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}.QuadPart;
}

// The user's temporary folder (TEMP and TMP) in a folder of the test's own,
// with a blank in its path, and the stand-in's record beside it; the programs
// started from here inherit both settings. The helpers' files go to the
// system's temporary folder all the same, where the stand-ins leave theirs:
// each test removes what it added there.
class HandOff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        ASSERT_TRUE(fs::create_directory(user_temp_));
    }

    // The stand-ins' files go once the stand-ins have ended; nothing was
    // written where the user's environment points.
    void TearDown() override {
        EXPECT_TRUE(wk_test::wait_until(
            [&] {
                std::error_code error;
                for (const std::wstring& name : wk_test::new_helper_files(helpers_before_)) {
                    fs::remove(wk::system_temp_folder() / name, error);
                }
                return wk_test::new_helper_files(helpers_before_).empty();
            },
            20000));
        EXPECT_TRUE(fs::is_empty(user_temp_)) << "the user's temporary folder is never used";
    }

    bool no_helper_file_added() const { return wk_test::new_helper_files(helpers_before_).empty(); }

    // A copy of finish_probe_real, which hands over to the real helper, as
    // app\\one\\two\\Uninstall.exe in the scratch folder; the app folder.
    fs::path install_real_probe() const {
        const fs::path app = scratch_.path() / L"app";
        fs::create_directories(real_probe_path(app).parent_path());
        fs::copy_file(wk_test::program_beside(L"finish_probe_real.exe"), real_probe_path(app));
        return app;
    }

    static fs::path real_probe_path(const fs::path& app) { return app / L"one\\two\\Uninstall.exe"; }

    // The real helper's work, seen from outside: the probe's file and its two
    // folder levels go once the probe has ended, and the helper deletes its
    // own file.
    void expect_removed_by_the_real_helper(const fs::path& app) const {
        EXPECT_TRUE(wk_test::wait_until([&] { return !fs::exists(app / L"one"); }, 20000)) << "the file and two levels";
        EXPECT_TRUE(fs::exists(app));
        EXPECT_TRUE(wk_test::wait_until([&] { return no_helper_file_added(); }, 20000)) << "the helper deleted itself";
    }

    // The record of the stand-in started last; read once.
    std::optional<standin_report> take_report() const {
        standin_report report = wk_test::read_stand_in_record(report_path_);
        fs::remove(report_path_);
        return report.empty() ? std::nullopt : std::optional(std::move(report));
    }

    const wk_test::scratch_folder scratch_{L"handoff_test"};
    const fs::path user_temp_ = scratch_.path() / L"user temp";
    const fs::path report_path_ = scratch_.path() / L"report.txt";
    const wk_test::scoped_environment_variable tmp_{L"TMP", user_temp_.native()};
    const wk_test::scoped_environment_variable temp_variable_{L"TEMP", user_temp_.native()};
    const wk_test::scoped_environment_variable report_variable_{protocol::record_variable, report_path_.native()};
    const std::set<std::wstring> helpers_before_ = wk_test::helper_files();
    uninstall_app app_;
};

struct levels_case {
    const char* what;
    std::optional<std::int32_t> set;  // none: as the application object starts
    std::int32_t handed_over;
};

const levels_case levels_cases[] = {
    {"no install log", std::nullopt, -1},
    {"a log without items", 0, 0},
    {"two own folder levels left", 2, 2},
};

TEST_F(HandOff, TheRecordCarriesThisProcessItsFileAndTheLevelsLeft) {
    for (const levels_case& c : levels_cases) {
        SCOPED_TRACE(c.what);
        if (c.set) {
            app_.pending_dir_levels = *c.set;
        }
        ASSERT_TRUE(app_.finish());
        const std::optional<standin_report> report = take_report();
        ASSERT_TRUE(report);
        const std::vector<unsigned char> record = record_of(*report);
        ASSERT_EQ(layout.size, record.size());
        ASSERT_EQ(sizeof(delete_request_t), layout.size);

        std::uint64_t handle = 0;
        std::memcpy(&handle, record.data() + layout.process_offset, layout.process_size);
        EXPECT_NE(0u, handle);
        EXPECT_EQ(L"1", report->at(protocol::names_starter)) << "a handle of this process, inherited";
        bool zero_filled = false;
        EXPECT_EQ(own_path(), record_path(record, zero_filled));
        EXPECT_TRUE(zero_filled);
        EXPECT_EQ(c.handed_over, record_levels(record));
    }
}

// What may hold a name of the mapping's form: another hand-off's mapping,
// another kind of object, or a mapping whose owner lets nobody open it.
enum class holder { mapping, event, denied_mapping };

struct taken_name {
    int number;
    holder by;
};

// Holds the name with the given kind of object while it lives.
wk::unique_handle take_name(const taken_name& taken) {
    const std::wstring name = delete_request_mapping_prefix + std::to_wstring(taken.number);
    switch (taken.by) {
    case holder::mapping:
        return wk::unique_handle(
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str()));
    case holder::event:
        return wk::unique_handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    case holder::denied_mapping: {
        // An empty access list: nobody is granted anything.
        ACL empty_list{};
        SECURITY_DESCRIPTOR descriptor{};
        if (!InitializeAcl(&empty_list, sizeof empty_list, ACL_REVISION) ||
            !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor, TRUE, &empty_list, FALSE)) {
            return {};
        }
        SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
        return wk::unique_handle(
            CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 16, name.c_str()));
    }
    }
    return {};
}

// The names taken for as long as the holder lives.
std::vector<wk::unique_handle> take_names(const std::vector<taken_name>& names) {
    std::vector<wk::unique_handle> held;
    for (const taken_name& taken : names) {
        held.push_back(take_name(taken));
    }
    return held;
}

bool all_held(const std::vector<wk::unique_handle>& held) {
    return std::all_of(held.begin(), held.end(), [](const wk::unique_handle& h) { return static_cast<bool>(h); });
}

struct mapping_case {
    const char* what;
    std::vector<taken_name> taken;
    int chosen;
};

const mapping_case mapping_cases[] = {
    {"none taken", {}, 0},
    {"0 and 1 taken", {{0, holder::mapping}, {1, holder::mapping}}, 2},
    {"only 1 taken", {{1, holder::mapping}}, 0},
    {"an event at 0 and a mapping nobody may open at 1", {{0, holder::event}, {1, holder::denied_mapping}}, 2},
};

TEST_F(HandOff, TheMappingTakesTheFirstNumberThatNobodyHolds) {
    for (const mapping_case& c : mapping_cases) {
        SCOPED_TRACE(c.what);
        const std::vector<wk::unique_handle> taken = take_names(c.taken);
        ASSERT_TRUE(all_held(taken));
        ASSERT_TRUE(app_.finish());
        const std::optional<standin_report> report = take_report();
        ASSERT_TRUE(report);
        const std::wstring& command_line = report->at(protocol::command_line);
        const std::wstring suffix = L" " + (delete_request_mapping_prefix + std::to_wstring(c.chosen));
        EXPECT_TRUE(command_line.ends_with(suffix)) << command_line;
        EXPECT_EQ(sizeof(delete_request_t), record_of(*report).size()) << "the helper read the record";
    }
}

TEST_F(HandOff, StartsTheHelperInTheSystemsTemporaryFolderWhateverTEMPSays) {
    std::mt19937 reference = wk::details::random_engine();
    const fs::path helper = wk::system_temp_folder() / predicted_name(reference);
    ASSERT_TRUE(app_.finish());
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    EXPECT_EQ(L"\"" + helper.native() + L"\" " + delete_request_mapping_prefix + L"0",
              report->at(protocol::command_line));
    EXPECT_EQ(wk::system_temp_folder().native(), report->at(protocol::current_folder));
    EXPECT_TRUE(read_bytes(helper) == read_bytes(wk_test::program_beside(L"handoff_standin_helper.exe")))
        << "the helper's exact bytes";
}

TEST_F(HandOff, LeavesAnEntryAtADrawnNameAlone) {
    std::mt19937 reference = wk::details::random_engine();
    const fs::path taken = wk::system_temp_folder() / predicted_name(reference);
    const fs::path helper = wk::system_temp_folder() / predicted_name(reference);
    ASSERT_TRUE(std::ofstream(taken.c_str()) << "taken");
    ASSERT_TRUE(app_.finish());
    EXPECT_EQ("taken", read_bytes(taken));
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    const std::wstring& command_line = report->at(protocol::command_line);
    EXPECT_TRUE(command_line.starts_with(L"\"" + helper.native() + L"\" ")) << command_line;
}

// An inheritable handle of a named event, held while the object lives.
class inheritable_event {
public:
    inheritable_event() {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        event_.reset(CreateEventW(&inheritable, TRUE, FALSE, name_.c_str()));
    }

    const std::wstring& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(event_); }

private:
    std::wstring name_ = L"WkHandOffTestForeign." + std::to_wstring(GetCurrentProcessId());
    wk::unique_handle event_;
};

TEST_F(HandOff, TheHelperInheritsTheRecordsHandleAndNoOther) {
    const inheritable_event foreign;
    ASSERT_TRUE(foreign);
    const wk_test::scoped_environment_variable foreign_name(protocol::foreign_variable, foreign.name());

    // The stand-in sees an inherited handle when it is given one.
    const wk_test::second_process inheriting(
        wk_test::program_file{wk_test::program_beside(L"handoff_standin_helper.exe")}, L"unnamed", nullptr, 0, true);
    ASSERT_NE(static_cast<DWORD>(STILL_ACTIVE), inheriting.wait(30000));
    const std::optional<standin_report> inherited_all = take_report();
    ASSERT_TRUE(inherited_all);
    ASSERT_EQ(L"1", inherited_all->at(protocol::foreign));

    ASSERT_TRUE(app_.finish());
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    EXPECT_EQ(L"1", report->at(protocol::names_starter));
    EXPECT_EQ(L"0", report->at(protocol::foreign));
}

TEST_F(HandOff, TheRecordsHandleLetsTheHelperWaitAndNothingMore) {
    const wk_test::scoped_environment_variable mode(protocol::mode_variable, protocol::try_more_mode);
    const wk_test::second_process probe(L"finish_probe_standin.exe");
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(1u, probe.wait(30000)) << "handed over, and not ended by the helper (" << protocol::end_exit_code << ")";
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    EXPECT_EQ(L"1", report->at(protocol::waits));
    EXPECT_EQ(L"1", report->at(protocol::end_refused));
    EXPECT_EQ(L"1", report->at(protocol::read_refused));
}

TEST_F(HandOff, AnotherHandOffsEventDelaysItUntilItIsGone) {
    wk::unique_handle other(CreateEventW(nullptr, TRUE, FALSE, delete_request_event_name));
    ASSERT_TRUE(other);
    ULONGLONG gone_at = 0;
    std::thread other_ends([&] {
        Sleep(500);
        gone_at = system_time_now();
        other.reset();
    });
    const bool handed_over = app_.finish();
    other_ends.join();
    EXPECT_TRUE(handed_over);
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    EXPECT_LE(gone_at, std::stoull(report->at(protocol::created)))
        << "the helper starts only once the other event is gone";
}

TEST_F(HandOff, AnEventThatStaysEndsItWithFalseAndNoFileWritten) {
    const wk::unique_handle other(CreateEventW(nullptr, TRUE, FALSE, delete_request_event_name));
    ASSERT_TRUE(other);
    // The event is made first: no file waits on the disk while it is waited
    // out, nor after.
    std::future<bool> handed_over = std::async(std::launch::async, [&] { return app_.finish(); });
    bool file_seen = false;
    while (handed_over.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
        file_seen = file_seen || !no_helper_file_added();
    }
    EXPECT_FALSE(handed_over.get());
    EXPECT_FALSE(file_seen) << "a file while the other event was waited out";
    EXPECT_FALSE(take_report()) << "no helper started";
    EXPECT_TRUE(no_helper_file_added());
}

struct probe_case {
    const char* what;
    const wchar_t* program;
    const wchar_t* standin_mode;  // or null
    bool helper_started;
};

const probe_case failure_cases[] = {
    {"empty helper resource", L"finish_probe_empty.exe", nullptr, false},
    {"helper resource that is no bzip2 stream", L"finish_probe_corrupt.exe", nullptr, false},
    {"helper that ends before it sets the event", L"finish_probe_standin.exe", protocol::die_mode, true},
};

TEST_F(HandOff, FailsWithoutHangingAndWithoutLeavingAFile) {
    for (const probe_case& c : failure_cases) {
        SCOPED_TRACE(c.what);
        const wk_test::scoped_environment_variable mode(
            protocol::mode_variable, c.standin_mode ? std::optional<std::wstring>(c.standin_mode) : std::nullopt);
        const wk_test::second_process probe(c.program);
        ASSERT_TRUE(probe.started());
        EXPECT_EQ(0u, probe.wait(30000)) << "false, within the time";
        EXPECT_EQ(c.helper_started, take_report().has_value());
        EXPECT_TRUE(no_helper_file_added());
    }
}

TEST_F(HandOff, AProgramPathOfTheFieldsFullLengthIsHandedOver) {
    // Folders of 100 units, then the name that makes up 259 units.
    fs::path folder = scratch_.path() / L"long";
    while (259 - folder.native().size() > 120) {
        folder /= std::wstring(100, L'f');
    }
    const fs::path program = folder / (std::wstring(259 - folder.native().size() - 5, L'p') + L".exe");
    ASSERT_EQ(259u, program.native().size());
    fs::create_directories(folder);
    fs::copy_file(wk_test::program_beside(L"finish_probe_standin.exe"), program);

    const wk_test::second_process probe(wk_test::program_file{program.native()});
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(1u, probe.wait(30000));
    const std::optional<standin_report> report = take_report();
    ASSERT_TRUE(report);
    bool zero_filled = false;
    EXPECT_EQ(program.native(), record_path(record_of(*report), zero_filled));
    EXPECT_TRUE(zero_filled);
}

// The runtime's copy of the program's path, lengthened while it lives: Wine
// starts no program from a path of 260 units or more.
class long_program_path {
public:
    explicit long_program_path(std::size_t units) : path_(_wpgmptr), saved_(_wpgmptr) {
        path_.replace(path_.find_last_of(L'\\'), 0, L"\\" + std::wstring(units - path_.size() - 1, L'f'));
        _wpgmptr = path_.data();
    }
    long_program_path(const long_program_path&) = delete;
    long_program_path& operator=(const long_program_path&) = delete;
    ~long_program_path() { _wpgmptr = saved_; }

private:
    std::wstring path_;
    wchar_t* saved_;
};

TEST_F(HandOff, AProgramPathLongerThanTheFieldMakesNoHandOff) {
    for (const std::size_t units : {260u, 300u}) {
        SCOPED_TRACE(testing::Message() << units << " units");
        const long_program_path path(units);
        ASSERT_EQ(units, wk::program_path().native().size());
        EXPECT_FALSE(app_.finish());
        EXPECT_FALSE(take_report()) << "no helper started";
        EXPECT_TRUE(no_helper_file_added());
    }
}

TEST_F(HandOff, TheRealHelperRemovesTheProgramAndItsFoldersOnceItHasEnded) {
    // Names that others hold do not stop it.
    const std::vector<wk::unique_handle> taken = take_names({{0, holder::event}, {1, holder::denied_mapping}});
    ASSERT_TRUE(all_held(taken));
    const fs::path app = install_real_probe();

    const wk_test::second_process probe(wk_test::program_file{real_probe_path(app).native()}, L"2");
    ASSERT_TRUE(probe.started());
    EXPECT_EQ(1u, probe.wait(30000));
    expect_removed_by_the_real_helper(app);
}

}  // namespace
