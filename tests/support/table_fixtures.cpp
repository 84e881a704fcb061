#include "table_fixtures.h"

#include "waypoints/waypoint_table.h"

#include <cmath>

void useTable(const std::vector<Waypoint>& waypoints) {
    std::vector<float> xs, ys;
    for (Waypoint waypoint : waypoints) {
        xs.push_back(waypoint.x);
        ys.push_back(waypoint.y);
    }
    fillWaypointTable(xs, ys);
}

bool sameCoordinate(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}
