#include "platform/application.h"

#include "platform/main_window.h"

#include <QApplication>
#include <QScreen>
#include <memory>

namespace platform {

namespace {
std::unique_ptr<QApplication> application;
double resolutionX = 96.0;
double resolutionY = 96.0;
// The toolkit keeps references to these for the life of the application.
int argumentCount = 1;
char programName[] = "track-viewer";
char* arguments[] = {programName, nullptr};
} // namespace

void startPlatform() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    application = std::make_unique<QApplication>(argumentCount, arguments);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        resolutionX = screen->logicalDotsPerInchX();
        resolutionY = screen->logicalDotsPerInchY();
    }
}

void endPlatform() {
    destroyMainWindow();
    application.reset();
}

double dotsPerInchX() {
    return resolutionX;
}
double dotsPerInchY() {
    return resolutionY;
}

} // namespace platform
