#include <QApplication>
#include <gtest/gtest.h>

// The drawing and slider tests need a running application on the offscreen
// platform, created once for the whole test program.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
