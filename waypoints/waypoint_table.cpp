#include "waypoints/waypoint_table.h"

#include <algorithm>

CoordinateSettings coordinateSettings = kViewerSettings;
WaypointTable waypointTable;
std::uint16_t lastIndex = 0;

void createWaypointTable() {
    waypointTable.columns = 2;
    waypointTable.cells.assign(4, 0.0f);
    lastIndex = 0;
}

void fillWaypointTable(const std::vector<float>& xs, const std::vector<float>& ys) {
    waypointTable.columns = xs.size();
    waypointTable.cells.resize(2 * xs.size());
    std::copy(xs.begin(), xs.end(), waypointTable.cells.begin());
    std::copy(ys.begin(), ys.end(), waypointTable.cells.begin() + static_cast<long>(xs.size()));
    // An empty file leaves no column; lastIndex then stays 0 and is not used.
    lastIndex = static_cast<std::uint16_t>(xs.empty() ? 0 : xs.size() - 1);
}

bool hasWaypoints() {
    return waypointTable.columns > 0;
}
