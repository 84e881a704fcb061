#pragma once

#include "trackview/pixel_rounding.h"

// A waypoint as a corner of the track polyline: its pixel when that fits an
// int, the common case; far-out or not-a-number waypoints keep only their
// float and take the general line call.
struct TrackCorner {
    float x, y;
    int pixelX, pixelY;
    bool fitsInt;
};

inline TrackCorner trackCorner(float x, float y) {
    TrackCorner corner{x, y, 0, 0, false};
    corner.fitsInt = shapePixelAsInt(x, corner.pixelX) && shapePixelAsInt(y, corner.pixelY);
    return corner;
}
