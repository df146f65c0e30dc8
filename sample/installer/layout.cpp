#include "sample/installer/layout.hpp"

#include "uninstaller/install_log.hpp"
#include "uninstaller/uninstall_key.hpp"

#include <fmt/xchar.h>

namespace sample {
namespace {

constexpr std::uint32_t files_per_folder = 100;

class planner {
public:
    explicit planner(std::vector<installed_item>& items) : items_(items) {}

    void folder(const std::filesystem::path& path) { add(0, 0, path, item_content::folder); }
    void add(std::int32_t kind, std::int32_t category, const std::filesystem::path& path, item_content content) {
        items_.push_back({kind, category, path.wstring(), content});
    }

private:
    std::vector<installed_item>& items_;
};

void plan_data_files(planner& plan, const std::filesystem::path& data, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    plan.folder(data);
    for (std::uint32_t first = 0; first < count; first += files_per_folder) {
        const std::filesystem::path set = data / fmt::format(L"Set {:03}", first / files_per_folder + 1);
        plan.folder(set);
        for (std::uint32_t n = first; n < count && n < first + files_per_folder; ++n) {
            plan.add(1, 0, set / fmt::format(L"Item {:05}.dat", n + 1), item_content::data_file);
        }
    }
}

}  // namespace

installation plan_installation(const std::filesystem::path& program_files, const std::filesystem::path& program_data,
                               std::uint32_t data_files) {
    installation result;
    const std::filesystem::path maker = program_files / L"Wendrak";
    result.program_folder = maker / L"Planora 6";
    result.data_folder = program_data / L"Wendrak";
    const std::filesystem::path& program = result.program_folder;
    const std::filesystem::path& data = result.data_folder;
    planner plan(result.items);
    // The uninstaller's own folder chain, parent before child.
    plan.folder(maker);
    plan.folder(program);
    plan.add(1, 0, program / uninstaller_name, item_content::uninstaller);
    plan.add(1, 0, program / product_name, item_content::product);
    plan.add(4, 0, program / L"wkcore.dll", item_content::text_file);
    plan.add(1, log_category::unset, program / L"Readme.txt", item_content::text_file);
    plan.folder(program / L"Templates");
    plan.add(2, 0, program / L"Templates" / L"Letter.tpl", item_content::text_file);
    plan.add(2, 0, program / L"Templates" / L"Report.tpl", item_content::text_file);
    plan.folder(program / L"Help");
    plan.add(3, 0, program / L"Help" / L"Planix.chm", item_content::text_file);
    plan_data_files(plan, program / L"Data", data_files);
    // Shared with the maker's other products: never removed.
    plan.folder(data);
    plan.folder(data / L"Shared");
    plan.add(1, log_category::never_removed, data / L"Shared" / L"Fonts.dat", item_content::text_file);
    // The user's private parameters: kept when the user asks.
    plan.folder(data / L"Planora 6");
    plan.add(1, log_category::private_parameter, data / L"Planora 6" / L"Settings.ini", item_content::text_file);
    plan.folder(data / L"Planora 6" / L"Profiles");
    plan.add(2, log_category::private_parameter, data / L"Planora 6" / L"Profiles" / L"Default.prf",
             item_content::text_file);
    plan.add(log_kind::uninstall_key, 0, product_uninstall_key(planora_6), item_content::registry);
    plan.add(log_kind::nothing, 0, L"Start menu entry Planix 6.08a", item_content::registry);
    return result;
}

}  // namespace sample
