#include "waypoints/waypoint_table.h"

#include <algorithm>
#include <utility>

CoordinateSettings coordinateSettings = kViewerSettings;
WaypointTable waypointTable;
std::uint16_t lastIndex = 0;

void createWaypointTable() {
    waypointTable.columns = 2;
    waypointTable.cells.assign(4, 0.0f);
    lastIndex = 0;
}

void useWaypointTable(WaypointTable table) {
    waypointTable = std::move(table);
    // An empty file leaves no column; lastIndex then stays 0 and is not used.
    const std::size_t columns = waypointTable.columns;
    lastIndex = static_cast<std::uint16_t>(columns == 0 ? 0 : columns - 1);
}

void fillWaypointTable(const std::vector<float>& xs, const std::vector<float>& ys) {
    WaypointTable table;
    table.columns = xs.size();
    table.cells.resize(2 * xs.size());
    std::copy(xs.begin(), xs.end(), table.cells.begin());
    std::copy(ys.begin(), ys.end(), table.cells.begin() + static_cast<long>(xs.size()));
    useWaypointTable(std::move(table));
}

bool hasWaypoints() {
    return waypointTable.columns > 0;
}
