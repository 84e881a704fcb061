#include "trackview/track_view.h"

#include "platform/drawing.h"
#include "trackview/pixel_rounding.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr int kDrawingWidth = 800;
constexpr int kDrawingHeight = 500;

void drawTrack() {
    const std::size_t count = std::size_t{lastIndex} + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The last segment closes the track back to waypoint 0.
        std::size_t j = (i + 1) % count;
        double x1 = shapePixel(waypointTable.x(i)), y1 = shapePixel(waypointTable.y(i));
        double x2 = shapePixel(waypointTable.x(j)), y2 = shapePixel(waypointTable.y(j));
        // A segment with an end point that is no number has no place to be drawn.
        if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))
            platform::drawLine(x1, y1, x2, y2, platform::kBlack);
    }
}

} // namespace

void drawTrackView(std::int64_t position, std::int64_t maximum) {
    if (!platform::openDrawingContext())
        return;
    platform::fillRectangle(0, 0, kDrawingWidth, kDrawingHeight, platform::kWhite);
    platform::useOutlinesAndTransparentText();
    // A table file without any byte leaves no waypoint: the area stays empty.
    if (hasWaypoints()) {
        drawTrack();
        drawTrainMarker(position, maximum);
    }
    platform::closeDrawingContext();
}
