#include "app/track_viewer.h"
#include "platform/application.h"

int main() {
    platform::startPlatform("wegpunkte");
    int exitCode = runTrackViewer();
    platform::endPlatform();
    return exitCode;
}
