#include "app/track_viewer.h"

#include "app/window_layout.h"
#include "platform/backend.h"
#include "trackview/track_view.h"
#include "trackview/train_description.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <optional>

// The description comes from the same computation as the marker, so the
// words never tell another place than the picture shows.
void showTrain(int position, int maximum) {
    const std::optional<TrainLocation> train = drawTrackView(position, maximum);
    platform::setSliderDescription(describeTrain(train, lastIndex).c_str());
}

namespace {

void runEventLoop() {
    for (;;) {
        platform::Event event = platform::waitForEvent();
        if (event == platform::Event::SliderChanged) {
            // The position is read now, not when the slider sent its notification.
            const int position = platform::sliderPosition();
            const int maximum = platform::sliderMaximum();
            showTrain(position, maximum);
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
    platform::createMainWindow("Wegpunkte", "Strecke", kClientWidth, kClientHeight);
    platform::createSlider("Zugposition", kSliderLeft, kSliderTop, kSliderWidth, kSliderHeight, 0,
                           kSliderMaximum);
    loadWaypointTable();
    // The first picture is the one for position 1, while the thumb still stands at 0.
    showTrain(1, kSliderMaximum);
    runEventLoop();
    closeWaypointFile();
    platform::destroyMainWindow();
    return 0;
}
