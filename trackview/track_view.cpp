#include "trackview/track_view.h"

#include "platform/drawing.h"
#include "trackview/pixel_rounding.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <cstddef>

namespace {

constexpr int kDrawingWidth = 800;
constexpr int kDrawingHeight = 500;

void drawSegment(std::size_t from, std::size_t to) {
    const float x1 = waypointTable.x(from), y1 = waypointTable.y(from);
    const float x2 = waypointTable.x(to), y2 = waypointTable.y(to);
    int px1, py1, px2, py2;
    if (nearPixel(x1, px1) && nearPixel(y1, py1) && nearPixel(x2, px2) && nearPixel(y2, py2)) {
        platform::drawLine(px1, py1, px2, py2, platform::kBlack);
        return;
    }
    // Far out or no number: the line routine clips the segment, or passes over it.
    platform::drawLine(shapePixel(x1), shapePixel(y1), shapePixel(x2), shapePixel(y2),
                       platform::kBlack);
}

void drawTrack() {
    const std::size_t count = std::size_t{lastIndex} + 1;
    for (std::size_t i = 0; i + 1 < count; ++i)
        drawSegment(i, i + 1);
    // The last segment closes the track back to waypoint 0.
    drawSegment(count - 1, 0);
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
