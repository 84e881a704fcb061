#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/picture.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/text_renderer.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace platform {

namespace {
std::unique_ptr<QApplication> application;
// The toolkit keeps references to these for the life of the application; the
// program's own command line never reaches it.
int argumentCount = 1;
char* arguments[] = {nullptr, nullptr};
} // namespace

void startPlatform(const char* programName) {
    arguments[0] = const_cast<char*>(programName);
    // Where an X server is at hand, also beside a Wayland compositor, the
    // window goes there: on X it is placed centred and framed with a close
    // button only, which on Wayland the compositor and Qt's own title bar
    // decide. Wayland stays the way when X fails; an explicit choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    application = std::make_unique<QApplication>(argumentCount, arguments);
    qt::followAssistiveTechnology();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setDisplayResolution({screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()});
    setTextRenderer(qt::textRenderer());
}

void endPlatform() {
    // Windows go before the application that they belong to.
    qDeleteAll(QApplication::topLevelWidgets());
    application.reset();
}

} // namespace platform
