#include <QApplication>
#include <gtest/gtest.h>

// The Qt backend tests need a running application, created once for the
// whole test program. They never need a display: the offscreen platform serves,
// also when CTest only lists the tests.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
