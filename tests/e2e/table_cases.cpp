#include "table_cases.h"

#include <fstream>
#include <sys/stat.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

std::string repeated(const std::string& line, int times) {
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// A lone waypoint (10, 10): a one-pixel track inside the marker circle.
std::vector<Pixel> loneWaypointAtOrigin() {
    return std::vector<Pixel>{{10, 10, kBlack}} + markerCircleAround(10, 10);
}

} // namespace

void PrintTo(const TableCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<TableCase>& tableCases() {
    static const std::vector<TableCase> cases = {
        {"NoFile", nullptr, false, {}},
        {"Empty",
         [](const fs::path& path) { writeFile(path, ""); },
         true,
         {{0, 0, kWhite}, {799, 499, kWhite}},
         true},
        {"OneLineFeed", [](const fs::path& path) { writeFile(path, "\n"); }, true,
         loneWaypointAtOrigin()},
        {"NulBytes", [](const fs::path& path) { writeFile(path, std::string(4096, '\0')); }, true,
         loneWaypointAtOrigin()},
        {"OnlyCommas", [](const fs::path& path) { writeFile(path, std::string(1000, ',')); }, true,
         loneWaypointAtOrigin()},
        // The first picture is drawn for position 1, not 0: with a first segment
        // 20,000 pixels long, position 1 puts the train 2 pixels along it.
        {"FirstPictureForPositionOne",
         [](const fs::path& path) { writeFile(path, "P0,90,90\nP1,20090,90\n"); }, true,
         std::vector<Pixel>{{96, 100, kWhite}, {100, 100, kBlack}, {799, 100, kBlack}} +
             markerCircleAround(102, 100)},
        // Only the first 65,536 lines count; the rest must not overwrite them.
        {"SeventyThousandLines",
         [](const fs::path& path) {
             writeFile(path,
                       repeated("P,100,100\n", 65536) + repeated("P,500,300\n", 70000 - 65536));
         },
         true,
         std::vector<Pixel>{{110, 110, kBlack}, {510, 310, kWhite}} + markerCircleAround(110, 110)},
        // x is 100 written with 100 MB of fraction digits; the next line still counts.
        {"HundredMegabyteLine",
         [](const fs::path& path) {
             std::ofstream out(path, std::ios::binary);
             out << "P,100.";
             const std::string zeros(1 << 20, '0');
             for (int i = 0; i < 100; ++i)
                 out << zeros;
             out << ",100\nP,300,100\n";
         },
         true,
         std::vector<Pixel>{{200, 110, kBlack}, {10, 10, kWhite}, {60, 60, kWhite}} +
             markerCircleAround(110, 110)},
        // Segments with an end point that is not finite are left out; the finite
        // one out to x = 3e9 shows as row 10 up to the window's edge; 1e-45 is 0.
        {"HugeAndInvalidCoordinates",
         [](const fs::path& path) {
             writeFile(path, "P,100,100\nP,200,100\nP,1e39,-1e39\nP,NaN,300\nP,3e9,100\n"
                             "P,1e-45,1e-45\n");
         },
         true,
         std::vector<Pixel>{{160, 110, kBlack},
                            {10, 10, kBlack},
                            {400, 10, kBlack},
                            {799, 10, kBlack},
                            {60, 60, kBlack},
                            {400, 250, kWhite}} +
             markerCircleAround(110, 110)},
        {"Directory", [](const fs::path& path) { fs::create_directory(path); }, false, {}},
        // Opening a FIFO for reading would wait for a writer; start-up must not.
        {"Fifo",
         [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         false,
         {}},
        {"Unreadable",
         [](const fs::path& path) {
             writeFile(path, kRectangleTable);
             fs::permissions(path, fs::perms::none);
         },
         false,
         {},
         false,
         true},
    };
    return cases;
}

} // namespace e2e
