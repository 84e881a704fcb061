#include "waypoints/waypoint_file.h"

#include "platform/backend.h"
#include "waypoints/table_loader.h"
#include "waypoints/waypoint_table.h"

#include <array>
#include <utility>

namespace {
constexpr const char* kTableFileName = "Tabelle-Wegpunkte.txt";
constexpr std::size_t kBlockSize = 64 * 1024;
} // namespace

bool openWaypointFile() {
    return platform::openExclusiveFile(kTableFileName);
}

void loadWaypointTable() {
    TableLoader loader(coordinateSettings);
    static std::array<char, kBlockSize> block;
    while (!loader.full()) {
        std::size_t count = platform::readExclusiveFile(block.data(), block.size());
        if (count == 0)
            break; // the end of the file, or a read error, which counts as the end
        loader.feed({block.data(), count});
    }
    loader.finish();
    useWaypointTable(std::move(loader).takeTable());
}

void closeWaypointFile() {
    platform::closeExclusiveFile();
}
