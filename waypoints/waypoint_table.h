#pragma once

#include "waypoints/coordinate_settings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The most waypoints a table holds: its last index is 16 bits wide.
inline constexpr std::size_t kMaxWaypoints = 65536;

// An allocator whose elements start out uninitialised, so that room reserved
// for the largest table costs no memory until a waypoint is written into it.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>; // not the base's std::allocator<U>
    };
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};
using WaypointCells = std::vector<float, UninitialisedAllocator<float>>;

// The track's waypoints in drawing-surface pixels: one block of floats, the
// whole x row first and then the whole y row.
struct WaypointTable {
    WaypointCells cells;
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
// Makes `table` (at most 65,536 columns) the program's table and sets lastIndex.
void useWaypointTable(WaypointTable table);
// The same from two rows of equal length.
void fillWaypointTable(const std::vector<float>& xs, const std::vector<float>& ys);
bool hasWaypoints();
