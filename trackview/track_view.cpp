#include "trackview/track_view.h"

#include "platform/drawing.h"
#include "trackview/drawing_area.h"
#include "trackview/track_corner.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <cstddef>

namespace {

// Far out or no number: the line routine clips the segment, or passes over it.
// Out of line, so that the loop below stays small.
// Pays for itself: redraw/drawTrackView/track is 1.14x slower inlined.
[[gnu::noinline]] void drawFarSegment(const TrackCorner& from, const TrackCorner& to) {
    platform::drawLine(shapePixel(from.x), shapePixel(from.y), shapePixel(to.x), shapePixel(to.y),
                       platform::kBlack);
}

void drawSegment(const TrackCorner& from, const TrackCorner& to) {
    if (from.fitsInt && to.fitsInt)
        platform::drawLine(from.pixelX, from.pixelY, to.pixelX, to.pixelY, platform::kBlack);
    else
        drawFarSegment(from, to);
}

// The closed polyline through waypoints 0 to lastIndex. The line walk is
// inlined into this loop: on a dense track a segment covers a pixel or two,
// and a call per segment would cost more than its drawing.
// Pays for itself: redraw/drawTrackView/track is 1.3x slower without it.
[[gnu::flatten]] void drawTrack(const WaypointTable& table, std::uint16_t lastIndex) {
    const std::size_t count = std::size_t{lastIndex} + 1;
    const float* xs = table.cells.data();
    const float* ys = xs + table.columns;
    // Each segment starts where the previous one ended, so every waypoint is
    // rounded once per redraw.
    const TrackCorner first = trackCorner(xs[0], ys[0]);
    TrackCorner from = first;
    for (std::size_t i = 1; i < count; ++i) {
        const TrackCorner to = trackCorner(xs[i], ys[i]);
        drawSegment(from, to);
        from = to;
    }
    // The last segment closes the track back to waypoint 0.
    drawSegment(from, first);
}

} // namespace

void drawTrackView(const std::optional<TrainLocation>& train) {
    if (!platform::openDrawingContext())
        return;
    platform::fillRectangle(0, 0, kDrawingWidth, kDrawingHeight, platform::kWhite);
    platform::useOutlinesAndTransparentText();
    // A table file without any byte leaves no waypoint, and so no train: the
    // area stays empty.
    if (hasWaypoints()) {
        drawTrack(waypointTable, lastIndex);
        if (train)
            drawTrainMarker(*train);
    }
    platform::closeDrawingContext();
}

void drawTrackView(std::int64_t position, std::int64_t maximum) {
    drawTrackView(trainOnTrack(position, maximum));
}
