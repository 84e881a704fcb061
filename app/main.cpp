#include "app/track_viewer.h"
#include "platform/backend.h"

int main() {
    platform::startPlatform("wegpunkte");
    int exitCode = runTrackViewer();
    platform::endPlatform();
    return exitCode;
}
