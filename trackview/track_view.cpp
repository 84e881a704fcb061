#include "trackview/track_view.h"

#include "platform/drawing.h"
#include "trackview/pixel_rounding.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <cstddef>

namespace {

constexpr int kDrawingWidth = 800;
constexpr int kDrawingHeight = 500;

void drawTrack() {
    const std::size_t count = std::size_t{lastIndex} + 1;
    const double firstX = shapePixel(waypointTable.x(0));
    const double firstY = shapePixel(waypointTable.y(0));
    // Each waypoint is rounded once and serves as the end of one segment and
    // the start of the next. A segment with an end point that is no number has
    // no place to be drawn; the line routine passes over it.
    double fromX = firstX, fromY = firstY;
    for (std::size_t i = 0; i < count; ++i) {
        // The last segment closes the track back to waypoint 0.
        const bool closing = i + 1 == count;
        const double toX = closing ? firstX : shapePixel(waypointTable.x(i + 1));
        const double toY = closing ? firstY : shapePixel(waypointTable.y(i + 1));
        platform::drawLine(fromX, fromY, toX, toY, platform::kBlack);
        fromX = toX;
        fromY = toY;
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
