// The demonstration's helper inside Wine; it is not part of the uninstaller.
//
//   planora_demo drive UNINSTALLER PICTURES_FOLDER KEEP_PRIVATE(0|1)
//     runs the uninstaller as a user would where nobody can click: waits for
//     its main dialog, ticks the check box when asked, saves pictures of the
//     dialog and of the confirmation, presses Uninstall and then Yes, and
//     waits until the uninstaller has ended (its exit code is the result).
//
//   planora_demo report RECEIPT KEEP_PRIVATE(0|1|auto)
//     waits until the deletion helper has removed the uninstaller's file and
//     folders, then prints what became of every logged item and why, the
//     product's unregistration command line (which must end with the switch
//     for the choice made), whether the uninstaller removed itself and
//     whether the helper's file went too; 0 when everything went as it
//     should. With "auto" (the user clicked), the private parameters count
//     as kept when one is left.

#include "resources/resource_ids.h"
#include "sample/demo/screenshot.hpp"
#include "sample/installer/layout.hpp"
#include "testkit/dialog_driver.hpp"
#include "testkit/helper_files.hpp"
#include "testkit/log_encoding.hpp"
#include "testkit/receipt.hpp"
#include "testkit/sample_key.hpp"
#include "testkit/second_process.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "testkit/wait.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/fs/known_folders.hpp"
#include "wk/registry/reg_key.hpp"

#include <windows.h>

#include <fmt/xchar.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr DWORD patience_ms = 60000;

// Writes the text to standard output in UTF-8, whatever the code page.
void print(const std::wstring& text) {
    std::string bytes;
    install_log_test::encode(text, install_log_test::log_encoding::utf8, bytes);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void save_picture(HWND window, const std::filesystem::path& file) {
    if (sample::save_window_picture(window, file)) {
        print(L"[demo] picture: " + file.wstring() + L"\n");
    }
}

int drive(const std::filesystem::path& uninstaller, const std::filesystem::path& pictures, bool keep_private) {
    const wk_test::second_process program(wk_test::program_file{uninstaller.wstring()});
    const HWND dialog = wk_test::wait_for_main_dialog(program.id(), patience_ms);
    if (dialog == nullptr) {
        print(L"[demo] the uninstaller showed no dialog\n");
        return 1;
    }
    print(fmt::format(L"[demo] main dialog \"{}\": \"{}\"\n", wk_test::window_text(dialog),
                      wk_test::item_text(dialog, IDC_STATUS)));
    if (keep_private) {
        SendDlgItemMessageW(dialog, IDC_KEEP_PRIVATE, BM_SETCHECK, BST_CHECKED, 0);
    }
    save_picture(dialog, pictures / L"main-dialog.bmp");
    print(fmt::format(L"[demo] pressing \"{}\"\n", wk_test::item_text(dialog, IDOK)));
    wk_test::press(dialog, IDOK);
    const HWND confirmation = wk_test::wait_for_message_box(program.id(), patience_ms);
    if (confirmation == nullptr) {
        print(L"[demo] the uninstaller asked for no confirmation\n");
        return 1;
    }
    print(fmt::format(L"[demo] confirmation: \"{}\"\n", wk_test::item_text(confirmation, wk_test::box_text_control)));
    save_picture(confirmation, pictures / L"confirmation.bmp");
    print(L"[demo] answering Yes\n");
    wk_test::press(confirmation, IDYES);
    return static_cast<int>(program.wait(patience_ms * 5));
}

std::wstring unregistration_command_line() {
    std::wstring text;
    const wk::reg_key key = wk::reg_key::open_local_machine(sample::sample_key);
    if (key && !key.read_string(L"UnregisterCommandLine", text)) {
        text.clear();
    }
    return text;
}

// Why an item that was not to be removed stayed.
const wchar_t* reason_kept(const sample::receipt_item& item, bool keep_private) {
    if (!item.read) {
        return L"listed after the log's broken line, never read";
    }
    if (item.kind == log_kind::folder) {
        return L"folder still holds kept files";
    }
    if (item.category == log_category::never_removed) {
        return L"shared file, never removed (category 2)";
    }
    return keep_private ? L"private parameter, kept as asked (category 3)" : L"";
}

// Whether the user kept the private parameters, as what is left tells.
bool private_parameters_left(const std::vector<sample::receipt_item>& items) {
    return std::any_of(items.begin(), items.end(), [](const sample::receipt_item& item) {
        return item.kind >= log_kind::first_file && item.kind <= log_kind::last_file &&
               item.category == log_category::private_parameter && std::filesystem::exists(item.path);
    });
}

int report(const std::filesystem::path& receipt, const std::wstring& keep_private_choice) {
    const std::vector<sample::receipt_item> items = sample::read_receipt(receipt);
    const bool keep_private =
        keep_private_choice == L"auto" ? private_parameters_left(items) : keep_private_choice == L"1";
    const std::vector<std::filesystem::path> survivors = sample::expected_survivors(items, keep_private);
    const auto survives = [&](const std::filesystem::path& path) {
        return std::find(survivors.begin(), survivors.end(), path) != survivors.end();
    };
    const auto settled = [&] {
        return std::all_of(items.begin(), items.end(), [&](const sample::receipt_item& item) {
            return !names_path(item.kind) || std::filesystem::exists(item.path) == survives(item.path);
        });
    };
    // The deletion helper works on after the uninstaller's exit.
    wk_test::wait_until(settled, patience_ms);

    bool as_expected = true;
    print(L"\nWhat became of the logged items:\n");
    for (const sample::receipt_item& item : items) {
        if (item.kind == log_kind::uninstall_key) {
            const bool gone = !wk::reg_key::open_local_machine(product_uninstall_key(planora_6));
            as_expected = as_expected && gone == item.read;
            print(fmt::format(L"  {:<8} {} (registry key)\n", gone ? L"removed" : L"kept", item.path.wstring()));
            continue;
        }
        if (item.kind == log_kind::nothing) {
            print(fmt::format(L"  {:<8} {} (nothing to remove)\n", L"-", item.path.wstring()));
            continue;
        }
        const bool exists = std::filesystem::exists(item.path);
        const bool expected = exists == survives(item.path);
        as_expected = as_expected && expected;
        print(fmt::format(L"  {:<8} {}{}{}{}\n", exists ? L"kept" : L"removed", item.path.wstring(),
                          exists ? L"  <- " : L"", exists ? reason_kept(item, keep_private) : L"",
                          expected ? L"" : L"  [UNEXPECTED]"));
    }
    const std::wstring unregistration = unregistration_command_line();
    const bool unregistered = unregistration.ends_with(keep_private ? unregister_file_types_switch : unregister_switch);
    as_expected = as_expected && unregistered;
    print(L"\nProduct unregistration: " + unregistration + (unregistered ? L"" : L"  [UNEXPECTED]") + L"\n");
    const auto own_file = std::find_if(items.begin(), items.end(), [](const sample::receipt_item& item) {
        return item.path.filename() == sample::uninstaller_name;
    });
    const std::filesystem::path own_folder =
        own_file == items.end() ? std::filesystem::path() : own_file->path.parent_path();
    const bool removed_itself = own_file != items.end() && !std::filesystem::exists(own_file->path) &&
                                std::filesystem::exists(own_folder) == survives(own_folder);
    print(fmt::format(L"The uninstaller's own file and folders were removed after it exited: {}\n",
                      removed_itself ? L"yes" : L"NO"));
    // The prefix is new: any helper's file in it is this run's, and goes last.
    const bool helper_gone = wk_test::wait_until([] { return wk_test::helper_files().empty(); }, patience_ms);
    print(fmt::format(L"The deletion helper's file in {} was deleted after its work: {}\n",
                      wk::system_temp_folder().wstring(), helper_gone ? L"yes" : L"NO"));
    return as_expected && removed_itself && helper_gone ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() == 4 && arguments[0] == L"drive") {
        return drive(arguments[1], arguments[2], arguments[3] == L"1");
    }
    if (arguments.size() == 3 && arguments[0] == L"report") {
        return report(arguments[1], arguments[2]);
    }
    std::fprintf(stderr, "usage: planora_demo drive UNINSTALLER PICTURES_FOLDER 0|1\n"
                         "       planora_demo report RECEIPT 0|1|auto\n");
    return 2;
}
