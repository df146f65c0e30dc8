#include "wk/fs/random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

TEST(RandomInt, DrawsFromTheProcessEngine) {
    std::mt19937 reference = wk::details::random_engine();

    EXPECT_EQ(7u, wk::random_int(7, 7));
    reference();
    EXPECT_EQ(reference, wk::details::random_engine()) << "a one-value range still takes one output";

    EXPECT_EQ(reference(), wk::random_int(0, 0xFFFFFFFF));

    // A power-of-two range is the top bits of a single output, never redrawn.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(reference() >> 28, wk::random_int(0, 15)) << "draw " << i;
    }
    EXPECT_EQ(5u + (reference() >> 31), wk::random_int(5, 6));
    EXPECT_EQ(reference, wk::details::random_engine());
}

TEST(RandomInt, ReversedBoundsThrowWithoutDrawing) {
    const std::mt19937 before = wk::details::random_engine();
    try {
        wk::random_int(1, 0);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("invalid min and max arguments", error.what());
    }
    EXPECT_EQ(before, wk::details::random_engine());
}

// Hands out a fixed list of outputs.
struct scripted_engine {
    std::vector<std::uint32_t> outputs;
    std::size_t next = 0;
    std::uint32_t operator()() { return outputs.at(next++); }
};

TEST(RandomInt, RejectsTheBiasedLowHalvesAndRedraws) {
    // n = 2^31 + 1: 2^32 mod n is 2^31 - 1, so an even output x below that
    // (low half of x * n equal to x) is rejected.
    const std::uint32_t max = 0x80000000u;
    const struct {
        std::vector<std::uint32_t> outputs;
        std::uint32_t result;
        std::size_t used;
    } cases[] = {
        {{0xFFFFFFFFu}, 0x80000000u, 1},     // low half 0x7FFFFFFF: kept
        {{2, 0xFFFFFFFFu}, 0x80000000u, 2},  // 2 is rejected
        {{0, 4, 0x7FFFFFFEu, 1}, 0, 4},      // three rejections in a row
        {{0x7FFFFFFFu}, 0x3FFFFFFFu, 1},     // odd: low half 0xFFFFFFFF
    };
    for (const auto& c : cases) {
        scripted_engine engine{c.outputs};
        EXPECT_EQ(c.result, wk::details::random_int(engine, 0, max)) << c.outputs.size();
        EXPECT_EQ(c.used, engine.next);
    }
}

TEST(RandomInt, StaysWithinTheBoundsAndReachesEachValue) {
    std::map<std::uint32_t, int> seen;
    for (int i = 0; i < 3000; ++i) {
        ++seen[wk::random_int(10, 12)];
    }
    ASSERT_EQ(3u, seen.size());
    for (const auto& [value, count] : seen) {
        EXPECT_GE(value, 10u);
        EXPECT_LE(value, 12u);
        EXPECT_GT(count, 800) << value;
    }
}

}  // namespace
