#pragma once

#include "waypoints/coordinate_settings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The most waypoints a table holds: its last index is 16 bits wide.
inline constexpr std::size_t kMaxWaypoints = 65536;

// The track's waypoints in drawing-surface pixels: one block of floats, the
// whole x row first and then the whole y row.
struct WaypointTable {
    std::vector<float> cells;
    std::size_t columns = 0;

    float x(std::size_t column) const { return cells[column]; }
    float y(std::size_t column) const { return cells[columns + column]; }
};

// Module state, written during start-up and loading, read-only afterwards.
extern CoordinateSettings coordinateSettings;
extern WaypointTable waypointTable;
// Index of the table's last column. Meaningless while the table has no column.
extern std::uint16_t lastIndex;

// The state before a file is loaded: two columns of 0.0 and lastIndex 0.
void createWaypointTable();
// Replaces the table by the given rows (at most 65,536 waypoints each, same length).
void fillWaypointTable(const std::vector<float>& xs, const std::vector<float>& ys);
bool hasWaypoints();
