#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Sample tracks shared by tests, benchmarks and the start-up measurement,
// made the same way in each run so that figures from different runs compare.
namespace samples {

struct Points {
    std::vector<float> xs;
    std::vector<float> ys;
};

// The largest table the program holds, and a tenth of it for the linearity check.
inline constexpr std::size_t kLargeTable = 65536;
inline constexpr std::size_t kSmallTable = 6554;

// A closed track winding through the 800 x 500 drawing area, sampled densely
// the way a recorded track is: neighbouring waypoints lie a fraction of a
// pixel apart, so nearly every segment is short.
Points closedTrack(std::size_t count);

// Waypoints spread uniformly over the drawing area: nearly every segment
// crosses a good part of the picture, the most pixels a table can ask for.
Points randomSpread(std::size_t count);

// The table file for the given waypoints, one "P12345,123.456,78.9012" line
// each, LF-terminated.
std::string tableText(const Points& points);

// The same waypoints in the many forms that exported tables take, eight lines
// in turn: CR LF, spaces, exponents, words and further fields, a missing y,
// long fractions, a sign and a tab, and a line without numbers.
std::string mixedTableText(const Points& points);

// Mean length of the track's segments (the closing one included), in pixels.
double meanSegmentLength(const Points& points);

} // namespace samples
