#include "trackview/train_marker.h"

#include "platform/drawing.h"
#include "trackview/marker_geometry.h"
#include "trackview/train_name.h"
#include "trackview/train_position.h"

void drawTrainMarker(const TrainLocation& train) {
    const std::optional<MarkerGeometry> marker = markerGeometry(train.point);
    if (!marker)
        return;
    const auto red = platform::kRed;
    platform::drawCircleOutline(marker->circleCentre.x, marker->circleCentre.y,
                                marker->circleRadius, red);
    platform::drawLine(marker->leaderFrom.x, marker->leaderFrom.y, marker->leaderTo.x,
                       marker->leaderTo.y, red);
    const PixelRectangle& box = marker->labelBox;
    platform::drawRectangleOutline(box.x, box.y, box.width, box.height, red);
    platform::drawText(marker->firstLabel.x, marker->firstLabel.y, kTrainName, red);
    platform::drawText(marker->secondLabel.x, marker->secondLabel.y, "65km/h", red);
}
