#pragma once

#include <vector>

struct Waypoint {
    float x;
    float y;
};

// Makes these waypoints the program's table, lastIndex included.
void useTable(const std::vector<Waypoint>& waypoints);

// Equal, or both not a number.
bool sameCoordinate(float a, float b);
