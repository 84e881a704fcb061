#include "trackview/train_marker.h"

#include "platform/drawing.h"
#include "trackview/pixel_rounding.h"
#include "trackview/train_position.h"

#include <cmath>

namespace {

// The marker reaches at most 80 pixels from its point, so a point beyond this
// cannot touch any picture, and every pixel below fits an int.
constexpr double kFarOutside = 1 << 30;

int shape(float position, double offset = 0.0) {
    return static_cast<int>(shapePixel(position, offset));
}

int text(float position, double offset) {
    return static_cast<int>(textPixel(position, offset));
}

} // namespace

void drawTrainMarker(std::int64_t position, std::int64_t maximum) {
    const auto [x, y] = trainPosition(position, maximum);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFarOutside ||
        std::fabs(y) > kFarOutside)
        return;
    const auto red = platform::kRed;
    platform::drawCircleOutline(shape(x), shape(y), 4, red);
    platform::drawLine(shapePixel(x, 3), shapePixel(y, -3), shapePixel(x, 20), shapePixel(y, -20),
                       red);
    platform::drawRectangleOutline(shape(x, 20), shape(y, -50), 60, 30, red);
    platform::drawText(text(x, 25), text(y, -50), "Zug 1", red);
    platform::drawText(text(x, 25), text(y, -36), "65km/h", red);
}
