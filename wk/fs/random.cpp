#include "wk/fs/random.hpp"

#include <stdexcept>

namespace wk {

std::uint32_t random_int(std::uint32_t min, std::uint32_t max) {
    // Checked before the engine is touched, so a bad first call leaves it unbuilt.
    if (max < min) {
        throw std::logic_error("invalid min and max arguments");
    }
    return details::random_int(details::random_engine(), min, max);
}

namespace details {

std::mt19937& random_engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace details
}  // namespace wk
