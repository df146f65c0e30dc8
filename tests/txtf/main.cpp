#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // The standard facet behind the ANSI conversions works through the C
    // runtime, whose code page follows setlocale: take the user's, which Wine
    // derives from LANG, so that each registration of this program exercises
    // its own ANSI code page.
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
