#pragma once
// A fresh sample installation of the product for one test: the sample
// installer run into a scratch root of the test's own, its receipt read back,
// and everything it wrote (files and registry) removed again afterwards.
// The uninstall entry and the maker's key are fixed registry paths, so the
// tests that install are serialised.

#include "testkit/receipt.hpp"
#include "testkit/sample_key.hpp"
#include "testkit/second_process.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace wk_test {

using receipt_item = sample::receipt_item;

class sample_installation {
public:
    // Installs with the installer's options (see planora_sample_installer).
    explicit sample_installation(const std::wstring& name, const std::wstring& options = L"")
        : root_(std::filesystem::temp_directory_path() / (name + L"_" + std::to_wstring(GetCurrentProcessId()))) {
        remove_everything();
        std::filesystem::create_directories(root_);
        const second_process installer(L"planora_sample_installer.exe",
                                       L"--root \"" + root_.wstring() + L"\" --receipt \"" + receipt_path().wstring() +
                                           L"\" " + options);
        installed_ = installer.started() && installer.wait(60000) == 0;
        if (installed_) {
            items_ = sample::read_receipt(receipt_path());
        }
    }
    sample_installation(const sample_installation&) = delete;
    sample_installation& operator=(const sample_installation&) = delete;
    ~sample_installation() { remove_everything(); }

    bool installed() const { return installed_; }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path program_folder() const { return root_ / L"Program Files" / L"Wendrak" / L"Planora 6"; }
    std::filesystem::path uninstaller() const { return program_folder() / L"Uninstall.exe"; }
    std::filesystem::path install_log() const { return program_folder() / install_log_name; }
    const std::vector<receipt_item>& items() const { return items_; }

private:
    std::filesystem::path receipt_path() const { return root_ / L"receipt.txt"; }

    void remove_everything() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, product_uninstall_key(planora_6).c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, sample::sample_key);
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Wendrak", L"Planora 6 Path");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    bool installed_ = false;
    std::vector<receipt_item> items_;
};

}  // namespace wk_test
