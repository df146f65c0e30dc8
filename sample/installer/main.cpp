// A sample installer of Planora 6.08a, for the demonstration and the tests of
// the uninstaller; it is not part of the uninstaller. It writes what the
// product's real installer would: the program's files and folders with the
// uninstaller beside them, the maker's shared and private files under
// ProgramData, the product's uninstall entry, the path of its executable
// under the maker's key, and the install log that lists it all.

#include "sample/installer/layout.hpp"
#include "sample/installer/log_writer.hpp"
#include "sample/installer/options.hpp"
#include "testkit/program_beside.hpp"
#include "testkit/sample_key.hpp"
#include "testkit/writable_key.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/fs/known_folders.hpp"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr char usage[] =
    "usage: planora_sample_installer [--root DIR] [--language N] [--encoding utf8|utf16]\n"
    "                                [--broken] [--files N] [--unregister-exit-code N] [--receipt FILE]\n";

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (file.fail()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void copy_program(const wchar_t* name, const std::filesystem::path& to) {
    // The build puts the programs beside this one.
    std::filesystem::copy_file(wk_test::program_beside(name), to, std::filesystem::copy_options::overwrite_existing);
}

void create_item(const sample::installed_item& item) {
    switch (item.content) {
    case sample::item_content::folder:
        std::filesystem::create_directories(item.path);
        break;
    case sample::item_content::text_file:
        write_file(item.path, "Planix 6.08a sample file\r\n");
        break;
    case sample::item_content::data_file:
        write_file(item.path, std::string(1024, 'd'));
        break;
    case sample::item_content::uninstaller:
        copy_program(L"Uninstall.exe", item.path);
        break;
    case sample::item_content::product:
        copy_program(L"planora_sample.exe", item.path);
        break;
    case sample::item_content::registry:
        break;
    }
}

// Fails the installation unless the registry value `name` was written.
void check(bool written, const wchar_t* name) {
    if (!written) {
        throw std::runtime_error("cannot write the registry value " + std::filesystem::path(name).string());
    }
}

void write_string(const wk_test::writable_key& key, const wchar_t* name, const std::wstring& text) {
    check(key.set_string(name, REG_SZ, text), name);
}

void write_dword(const wk_test::writable_key& key, const wchar_t* name, DWORD value) {
    check(key.set_dword(name, value), name);
}

void register_product(const sample::installation& installed, const sample::options& options) {
    const wk_test::writable_key uninstall(HKEY_LOCAL_MACHINE, product_uninstall_key(planora_6));
    write_string(uninstall, uninstall_string_value, (installed.program_folder / sample::uninstaller_name).wstring());
    write_string(uninstall, L"DisplayName", L"Planix 6.08a");
    if (options.language) {
        write_dword(uninstall, language_value, *options.language);
    }
    const wk_test::writable_key maker(HKEY_LOCAL_MACHINE, maker_key_path());
    write_string(maker, product_path_value(planora_6).c_str(),
                 (installed.program_folder / sample::product_name).wstring());
    const wk_test::writable_key product(HKEY_LOCAL_MACHINE, sample::sample_key);
    write_dword(product, L"UnregisterExitCode", static_cast<DWORD>(options.unregister_exit_code));
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, sample::sample_key, L"UnregisterCommandLine");
}

// One line per logged item: kind, category, whether the uninstaller reads it
// (1) or it follows the broken line (0), and its path or text.
void write_receipt(const std::filesystem::path& path, const sample::installation& installed, std::size_t broken_at) {
    std::wstring text;
    for (std::size_t i = 0; i < installed.items.size(); ++i) {
        const sample::installed_item& item = installed.items[i];
        text += std::to_wstring(item.kind) + L"\t" + std::to_wstring(item.category) + L"\t" +
                (i < broken_at ? L"1" : L"0") + L"\t" + item.path + L"\r\n";
    }
    if (!sample::write_text_file(path, text, sample::log_encoding::utf8)) {
        throw std::runtime_error("cannot write the receipt");
    }
}

int install(const sample::options& options) {
    const std::filesystem::path program_files =
        options.root.empty() ? wk::known_folder_path(FOLDERID_ProgramFiles) : options.root / L"Program Files";
    const std::filesystem::path program_data =
        options.root.empty() ? wk::known_folder_path(FOLDERID_ProgramData) : options.root / L"ProgramData";
    const sample::installation installed = sample::plan_installation(program_files, program_data, options.files);
    for (const sample::installed_item& item : installed.items) {
        create_item(item);
    }
    register_product(installed, options);
    const std::size_t broken_at = options.broken ? installed.items.size() / 2 : installed.items.size();
    if (!sample::write_text_file(installed.program_folder / install_log_name,
                                 sample::install_log_text(installed, broken_at), options.encoding)) {
        throw std::runtime_error("cannot write the install log");
    }
    if (!options.receipt.empty()) {
        write_receipt(options.receipt, installed, broken_at);
    }
    std::printf("Installed Planix 6.08a (sample) in %ls: %zu items logged.\n",
                installed.program_folder.wstring().c_str(), installed.items.size());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring error;
    const auto options = sample::parse_options(std::vector<std::wstring>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "%ls\n%s", error.c_str(), usage);
        return 2;
    }
    try {
        return install(*options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "planora_sample_installer: %s\n", failure.what());
        return 1;
    }
}
