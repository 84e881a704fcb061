#include "trackview/train_position.h"

#include <algorithm>
#include <cmath>

float interpolateLinear(float x0, float x1, float f0, float f1, float x) {
    double d = static_cast<double>(x1) - x0;
    // Each weight is a quotient of its own, formed before it is multiplied.
    double w0 = (static_cast<double>(x1) - x) / d;
    double w1 = (static_cast<double>(x) - x0) / d;
    return static_cast<float>(f0 * w0 + f1 * w1);
}

TrainLocation locateTrain(const WaypointTable& table, std::uint16_t lastIndex,
                          std::int64_t position, std::int64_t maximum) {
    // Outside its range the position is held at the nearest end.
    if (maximum <= 0)
        position = maximum = 0;
    position = std::clamp<std::int64_t>(position, 0, maximum);
    double fraction =
        maximum > 0 ? static_cast<double>(position) / static_cast<double>(maximum) : 0.0;
    double t = fraction * lastIndex;
    double lower = std::floor(t);
    double upper = std::ceil(t);
    if (lower == upper) {
        auto n = static_cast<std::uint32_t>(lower);
        return {{table.x(n), table.y(n)}, n, true};
    }
    auto k =
        static_cast<std::uint32_t>(static_cast<std::size_t>(lower) % (std::size_t{lastIndex} + 1));
    // The abscissa is rounded to float, so a t just beside a whole number lands
    // exactly on that waypoint.
    auto x = static_cast<float>(t);
    auto x0 = static_cast<float>(lower);
    auto x1 = static_cast<float>(upper);
    const TrackPoint point{interpolateLinear(x0, x1, table.x(k), table.x(k + 1), x),
                           interpolateLinear(x0, x1, table.y(k), table.y(k + 1), x)};
    if (x == x1)
        return {point, k + 1, true};
    return {point, k, x == x0};
}

TrackPoint trainPosition(const WaypointTable& table, std::uint16_t lastIndex, std::int64_t position,
                         std::int64_t maximum) {
    return locateTrain(table, lastIndex, position, maximum).point;
}

TrainLocation locateTrain(std::int64_t position, std::int64_t maximum) {
    return locateTrain(waypointTable, lastIndex, position, maximum);
}

TrackPoint trainPosition(std::int64_t position, std::int64_t maximum) {
    return locateTrain(position, maximum).point;
}

std::optional<TrainLocation> trainOnTrack(std::int64_t position, std::int64_t maximum) {
    if (!hasWaypoints())
        return std::nullopt;
    return locateTrain(position, maximum);
}
