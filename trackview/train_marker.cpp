#include "trackview/train_marker.h"

#include "platform/drawing.h"
#include "trackview/marker_geometry.h"
#include "trackview/train_position.h"

TrainLocation drawTrainMarker(std::int64_t position, std::int64_t maximum) {
    const TrainLocation train = locateTrain(position, maximum);
    const std::optional<MarkerGeometry> marker = markerGeometry(train.point);
    if (!marker)
        return train;
    const auto red = platform::kRed;
    platform::drawCircleOutline(marker->circleCentre.x, marker->circleCentre.y,
                                marker->circleRadius, red);
    platform::drawLine(marker->leaderFrom.x, marker->leaderFrom.y, marker->leaderTo.x,
                       marker->leaderTo.y, red);
    const PixelRectangle& box = marker->labelBox;
    platform::drawRectangleOutline(box.x, box.y, box.width, box.height, red);
    platform::drawText(marker->firstLabel.x, marker->firstLabel.y, "Zug 1", red);
    platform::drawText(marker->secondLabel.x, marker->secondLabel.y, "65km/h", red);
    return train;
}
