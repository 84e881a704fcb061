#include "app/track_viewer.h"

#include "app/window_layout.h"
#include "platform/backend.h"
#include "trackview/track_view.h"
#include "trackview/train_description.h"
#include "trackview/train_position.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <optional>
#include <string>
#include <utility>

namespace {

// The slider's description as last given to the platform.
std::string sliderDescription;

// A screen reader speaks every description it is told of, so an unchanged one
// is not given again.
void describeSlider(std::string text) {
    if (text == sliderDescription)
        return;
    sliderDescription = std::move(text);
    platform::setSliderDescription(sliderDescription.c_str());
}

} // namespace

// The train is located once, for the marker and the words alike, so the
// description never tells another place than the picture shows, and tells it
// also where no picture could be made.
void showTrain(int position, int maximum) {
    const std::optional<TrainLocation> train = trainOnTrack(position, maximum);
    drawTrackView(train);
    describeSlider(describeTrain(train, lastIndex));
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
    sliderDescription.clear();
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
