#include "app/track_viewer.h"

#include "app/window_layout.h"
#include "platform/backend.h"
#include "trackview/track_view.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

namespace {

void runEventLoop() {
    for (;;) {
        platform::Event event = platform::waitForEvent();
        if (event == platform::Event::SliderChanged) {
            // The position is read now, not when the slider sent its notification.
            const int position = platform::sliderPosition();
            const int maximum = platform::sliderMaximum();
            drawTrackView(position, maximum);
            platform::pause(100);
        }
        if (event == platform::Event::CloseRequested)
            return;
    }
}

} // namespace

int runTrackViewer() {
    coordinateSettings = kViewerSettings;
    createWaypointTable();

    if (!openWaypointFile()) {
        platform::showMessageBox("Information", "Konnte Datei nicht öffnen zum Schreiben!");
        return 0;
    }
    platform::createMainWindow("Wegpunkte", kClientWidth, kClientHeight);
    platform::createSlider(kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight, 0, kSliderMaximum);
    loadWaypointTable();
    // The first picture is the one for position 1, while the thumb still stands at 0.
    drawTrackView(1, kSliderMaximum);
    runEventLoop();
    closeWaypointFile();
    platform::destroyMainWindow();
    return 0;
}
