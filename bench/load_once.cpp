// Loads the table file of a directory once, in this fresh process, and prints
// the nanoseconds that took: the cost start-up pays, every page touched for
// the first time. "floor" only reads the file and finds its line ends.
//
// load_once loader|floor DIRECTORY
#include "platform/backend.h"
#include "waypoints/waypoint_file.h"
#include "waypoints/waypoint_table.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s loader|floor DIRECTORY\n", argv[0]);
        return 2;
    }
    std::filesystem::current_path(argv[2]);
    const bool loader = std::string_view(argv[1]) == "loader";
    createWaypointTable();
    if (!openWaypointFile())
        return 1;
    const auto start = std::chrono::steady_clock::now();
    std::size_t lines = 0;
    if (loader) {
        loadWaypointTable();
        lines = waypointTable.columns;
    } else {
        static std::array<char, 64 * 1024> block;
        while (std::size_t count = platform::readExclusiveFile(block.data(), block.size()))
            for (const char* p = block.data();
                 (p = static_cast<const char*>(std::memchr(p, '\n', block.data() + count - p)));
                 ++p)
                ++lines;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    closeWaypointFile();
    std::printf(
        "%lld %zu\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()),
        lines);
    return 0;
}
