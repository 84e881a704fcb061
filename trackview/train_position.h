#pragma once

#include "waypoints/waypoint_table.h"

#include <cstdint>
#include <optional>

struct TrackPoint {
    float x;
    float y;
};

// The value at x of the line through (x0, f0) and (x1, f1); x0 != x1.
float interpolateLinear(float x0, float x1, float f0, float f1, float x);

// Where the train stands, as a point and as a place among the waypoints.
struct TrainLocation {
    TrackPoint point;
    // The waypoint the train stands on, or the lower of the two it stands
    // between; counted from 0.
    std::uint32_t waypoint;
    bool onWaypoint;
};

// Where the train stands for a slider position out of `maximum`, on the open
// path from waypoint 0 to waypoint `lastIndex` of the table, which needs at
// least lastIndex + 1 columns. A position outside 0..maximum is held at the
// nearer end, and a maximum below 1 counts as position 0.
TrainLocation locateTrain(const WaypointTable& table, std::uint16_t lastIndex,
                          std::int64_t position, std::int64_t maximum);

// The point alone.
TrackPoint trainPosition(const WaypointTable& table, std::uint16_t lastIndex, std::int64_t position,
                         std::int64_t maximum);

// The same on the program's table. Needs at least one waypoint.
TrainLocation locateTrain(std::int64_t position, std::int64_t maximum);
TrackPoint trainPosition(std::int64_t position, std::int64_t maximum);

// Where the train stands on the program's table; nothing where the table
// holds no waypoint, so that there is no train.
std::optional<TrainLocation> trainOnTrack(std::int64_t position, std::int64_t maximum);
