#include "trackview/track_view.h"

#include "platform/drawing.h"
#include "trackview/pixel_rounding.h"
#include "trackview/train_marker.h"
#include "waypoints/waypoint_table.h"

#include <cstddef>

namespace {

constexpr int kDrawingWidth = 800;
constexpr int kDrawingHeight = 500;

// A waypoint's pixel, when it fits an int; far-out or not-a-number waypoints
// keep their float and take the general line call.
struct Corner {
    float x, y;
    int px, py;
    bool near;
};

Corner corner(float x, float y) {
    Corner c{x, y, 0, 0, false};
    c.near = nearPixel(x, c.px) && nearPixel(y, c.py);
    return c;
}

// Far out or no number: the line routine clips the segment, or passes over it.
// Out of line, so that the loop below stays small.
[[gnu::noinline]] void drawFarSegment(const Corner& from, const Corner& to) {
    platform::drawLine(shapePixel(from.x), shapePixel(from.y), shapePixel(to.x), shapePixel(to.y),
                       platform::kBlack);
}

void drawSegment(const Corner& from, const Corner& to) {
    if (from.near && to.near)
        platform::drawLine(from.px, from.py, to.px, to.py, platform::kBlack);
    else
        drawFarSegment(from, to);
}

// The line walk is inlined into this loop: on a dense track a segment covers a
// pixel or two, and a call per segment would cost more than its drawing.
[[gnu::flatten]] void drawTrack() {
    const std::size_t count = std::size_t{lastIndex} + 1;
    const float* xs = waypointTable.cells.data();
    const float* ys = xs + waypointTable.columns;
    // Each segment starts where the previous one ended, so every waypoint is
    // rounded once per redraw.
    const Corner first = corner(xs[0], ys[0]);
    Corner from = first;
    for (std::size_t i = 1; i < count; ++i) {
        const Corner to = corner(xs[i], ys[i]);
        drawSegment(from, to);
        from = to;
    }
    // The last segment closes the track back to waypoint 0.
    drawSegment(from, first);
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
