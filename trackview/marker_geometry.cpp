#include "trackview/marker_geometry.h"

#include "trackview/pixel_rounding.h"

#include <cmath>

namespace {

// The marker reaches at most 80 pixels from its point, so a point beyond this
// cannot touch any picture, and every pixel below fits an int.
constexpr double kFarOutside = 1 << 30;

int shapeCoordinate(float position, double offset = 0.0) {
    return static_cast<int>(shapePixel(position, offset));
}

int textCoordinate(float position, double offset) {
    return static_cast<int>(textPixel(position, offset));
}

} // namespace

std::optional<MarkerGeometry> markerGeometry(TrackPoint point) {
    const auto [x, y] = point;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFarOutside ||
        std::fabs(y) > kFarOutside)
        return std::nullopt;
    return MarkerGeometry{
        .circleCentre = {shapeCoordinate(x), shapeCoordinate(y)},
        .circleRadius = 4,
        .leaderFrom = {shapeCoordinate(x, 3), shapeCoordinate(y, -3)},
        .leaderTo = {shapeCoordinate(x, 20), shapeCoordinate(y, -20)},
        .labelBox = {shapeCoordinate(x, 20), shapeCoordinate(y, -50), 60, 30},
        .firstLabel = {textCoordinate(x, 25), textCoordinate(y, -50)},
        .secondLabel = {textCoordinate(x, 25), textCoordinate(y, -36)},
    };
}
