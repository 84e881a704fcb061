#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// The Qt backend tests need a running application, created once for the
// whole test program. They never need a display: the offscreen platform serves,
// also when CTest only lists the tests. Qt also wants a private runtime
// directory, which CTest's test environment gives; when it only lists the
// tests it gives none, and the program makes one of its own for that run and
// removes it, rather than have Qt warn and leave one in /tmp.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::filesystem::path ownRuntime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qt-runtime-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) {
            ownRuntime = pattern;
            qputenv("XDG_RUNTIME_DIR", pattern.c_str());
        }
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!ownRuntime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownRuntime, ignored);
    }
    return result;
}
