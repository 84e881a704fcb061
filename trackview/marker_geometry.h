#pragma once

#include "trackview/train_position.h"

#include <optional>

struct PixelPoint {
    int x;
    int y;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelRectangle {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const PixelRectangle&) const = default;
};

// Where the parts of the train marker go, in whole pixels.
struct MarkerGeometry {
    PixelPoint circleCentre;
    int circleRadius;
    PixelPoint leaderFrom;
    PixelPoint leaderTo;
    PixelRectangle labelBox;
    PixelPoint firstLabel;  // top-left corner of the first label's character cell
    PixelPoint secondLabel; // the same for the second label
    bool operator==(const MarkerGeometry&) const = default;
};

// The marker around the train's point: shapes round the point plus each
// offset to the nearest pixel, ties to even; labels truncate. None when the
// point is not a number, infinite, or so far out that no part of the marker
// could reach a picture.
std::optional<MarkerGeometry> markerGeometry(TrackPoint point);
