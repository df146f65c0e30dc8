#include "wk/products/catalogue.hpp"

#include "wk/core/errors.hpp"
#include "wk/products/maker.hpp"
#include "wk/registry/reg_key.hpp"

#include <exception>
#include <system_error>

product_code current_product_code = 0;

namespace {

// The catalogue as consecutive ranges of unsigned codes, each ending at
// `last`; a range without a name lies outside the catalogue. Negative codes
// fall into the last range.
struct catalogue_range {
    std::uint32_t last;
    const wchar_t* name;
};

// clang-format off
constexpr catalogue_range catalogue[] = {
    {1, nullptr},
    {257, L"Gavrel"},
    {258, L"Gavrel 2"},
    {259, L"Gavrel 3"},
    {516, L"Planora 6"},
    {517, L"Planora 5"},
    {771, L"Planora 6"},
    {773, nullptr},
    {774, L"Tessaro 6"},
    {775, L"Tessaro 7"},
    {776, L"Tessaro 8"},
    {1029, nullptr},
    {1030, L"Ramplet 6"},
    {1031, L"Ramplet 7"},
    {1283, nullptr},
    {1284, L"Quorvel 4"},
    {1285, L"Quorvel 5"},
    {0xFFFFFFFF, L"Quorlin"},
};
// clang-format on

const wchar_t* catalogue_name(std::uint32_t code) {
    for (const catalogue_range& range : catalogue) {
        if (code <= range.last) {
            return range.name;
        }
    }
    return nullptr;
}

}  // namespace

std::wstring product_registry_name(product_code code) {
    const wchar_t* name = catalogue_name(static_cast<std::uint32_t>(code));
    if (name == nullptr) {
        wk::throw_logic_error();
    }
    return name;
}

std::wstring maker_key_path() {
    return std::wstring(L"Software\\") + wk::maker_name;
}

std::wstring product_path_value(product_code code) {
    return product_registry_name(code) + L" Path";
}

std::filesystem::path product_install_path(product_code code) {
    try {
        const wk::reg_key maker_key = wk::reg_key::open_local_machine(maker_key_path());
        if (!maker_key) {
            return {};
        }
        std::wstring stored;
        if (!maker_key.read_string(product_path_value(code), stored)) {
            return {};
        }
        std::filesystem::path path(stored);
        std::error_code error;
        return std::filesystem::exists(path, error) ? path : std::filesystem::path();
    } catch (const std::exception&) {
        return {};
    }
}
