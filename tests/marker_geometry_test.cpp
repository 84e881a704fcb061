#include "trackview/marker_geometry.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

// Found by argument-dependent lookup, so in the namespace of the type.
void PrintTo(const MarkerGeometry& g, std::ostream* out) {
    auto point = [](PixelPoint p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    };
    *out << "circle " << point(g.circleCentre) << " r " << g.circleRadius << ", leader "
         << point(g.leaderFrom) << "-" << point(g.leaderTo) << ", box "
         << point({g.labelBox.x, g.labelBox.y}) << " " << g.labelBox.width << "x"
         << g.labelBox.height << ", labels " << point(g.firstLabel) << " " << point(g.secondLabel);
}

namespace {

struct GeometryCase {
    TrackPoint point;
    MarkerGeometry expected;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << "point (" << c.point.x << ", " << c.point.y << ")";
}

class Marker : public testing::TestWithParam<GeometryCase> {};

TEST_P(Marker, StandsWhereItsRoundingRulesPutIt) {
    EXPECT_EQ(markerGeometry(GetParam().point), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, Marker, testing::Values(
    GeometryCase{{100.75f, 200.75f}, {
        .circleCentre = {101, 201}, .circleRadius = 4,
        .leaderFrom = {104, 198}, .leaderTo = {121, 181},
        .labelBox = {121, 151, 60, 30},
        .firstLabel = {125, 150}, .secondLabel = {125, 164}}},
    // Ties: each offset is added before rounding, to even.
    GeometryCase{{100.5f, 200.5f}, {
        .circleCentre = {100, 200}, .circleRadius = 4,
        .leaderFrom = {104, 198}, .leaderTo = {120, 180},
        .labelBox = {120, 150, 60, 30},
        .firstLabel = {125, 150}, .secondLabel = {125, 164}}},
    // Near the top the box and labels reach above the picture; the labels
    // truncate toward zero.
    GeometryCase{{300.0f, 30.25f}, {
        .circleCentre = {300, 30}, .circleRadius = 4,
        .leaderFrom = {303, 27}, .leaderTo = {320, 10},
        .labelBox = {320, -20, 60, 30},
        .firstLabel = {325, -19}, .secondLabel = {325, -5}},},
    // Near the right edge they reach beyond it.
    GeometryCase{{760.0f, 300.0f}, {
        .circleCentre = {760, 300}, .circleRadius = 4,
        .leaderFrom = {763, 297}, .leaderTo = {780, 280},
        .labelBox = {780, 250, 60, 30},
        .firstLabel = {785, 250}, .secondLabel = {785, 264}}}));
// clang-format on

TEST(Marker, NoneWhereThePointIsNoNumberOrFarOut) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (TrackPoint point : {TrackPoint{nan, 100.0f}, TrackPoint{100.0f, inf},
                             TrackPoint{1e30f, 100.0f}, TrackPoint{-3e9f, 100.0f}})
        EXPECT_EQ(markerGeometry(point), std::nullopt) << point.x << ", " << point.y;
    // Far enough out to miss every picture, yet near enough for whole pixels.
    EXPECT_NE(markerGeometry({-1e9f, 100.0f}), std::nullopt);
}

} // namespace
