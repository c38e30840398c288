#include <gtest/gtest.h>

#include <clocale>

// The store runs inside the window program, whose toolkit takes the user's locale into the C
// library at start-up: the store's tests run under the locale of their environment as well.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
