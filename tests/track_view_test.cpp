#include "picture_helpers.h"
#include "platform/drawing.h"
#include "trackview/track_view.h"
#include "waypoints/waypoint_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct Point {
    float x;
    float y;
};

void useTable(const std::vector<Point>& points) {
    std::vector<float> xs, ys;
    for (Point p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    fillWaypointTable(xs, ys);
}

PixelSet lineAlone(double x1, double y1, double x2, double y2) {
    Picture picture;
    platform::openDrawingContext();
    platform::drawLine(x1, y1, x2, y2, platform::kBlack);
    platform::closeDrawingContext();
    return pixelsOf(picture.image, kBlackPixel);
}

PixelSet textAlone(const char* text) {
    Picture picture;
    platform::openDrawingContext();
    platform::useOutlinesAndTransparentText();
    platform::drawText(0, 0, text, platform::kRed);
    platform::closeDrawingContext();
    return pixelsOf(picture.image, kRedPixel);
}

PixelSet unite(std::initializer_list<PixelSet> sets) {
    PixelSet all;
    for (const PixelSet& set : sets)
        all.insert(set.begin(), set.end());
    return all;
}

TEST(TrackView, ClearsTheDrawingAreaOnly) {
    useTable({});
    Picture picture;
    drawTrackView(1, 10000);
    EXPECT_EQ(pixelsOf(picture.image, kWhitePixel).size(), 800u * 500u);
    EXPECT_EQ(picture.image.pixel(799, 499), kWhitePixel);
    EXPECT_EQ(picture.image.pixel(800 - 1, 500), kUntouched);
    // No waypoint: no track and no marker.
    EXPECT_TRUE(pixelsOf(picture.image, kBlackPixel).empty());
    EXPECT_TRUE(pixelsOf(picture.image, kRedPixel).empty());
}

TEST(TrackView, OneWaypointIsOneBlackPixelInsideTheMarker) {
    useTable({{300.25f, 200.75f}});
    Picture picture;
    drawTrackView(1, 10000);
    EXPECT_EQ(pixelsOf(picture.image, kBlackPixel), (PixelSet{{300, 201}}));
    // The circle is centred on it.
    EXPECT_EQ(picture.image.pixel(296, 201), kRedPixel);
    EXPECT_EQ(picture.image.pixel(304, 201), kRedPixel);
}

TEST(TrackView, ClosedPolylineThroughRoundedWaypoints) {
    // Ties round to even: 120.5 -> 120, 121.5 -> 122.
    useTable({{120.5f, 300.5f}, {421.5f, 301.5f}, {260.0f, 450.25f}});
    Picture picture;
    drawTrackView(0, 10000);
    PixelSet track = unite({lineAlone(120, 300, 422, 302), lineAlone(422, 302, 260, 450),
                            lineAlone(260, 450, 120, 300)});
    PixelSet black = pixelsOf(picture.image, kBlackPixel);
    // The marker may cover some track pixels; it sets no other black one.
    for (auto pixel : black)
        EXPECT_TRUE(track.count(pixel)) << pixel.first << "," << pixel.second;
    PixelSet red = pixelsOf(picture.image, kRedPixel);
    for (auto pixel : track)
        EXPECT_TRUE(black.count(pixel) || red.count(pixel)) << pixel.first << "," << pixel.second;
}

TEST(TrackView, SegmentsBeyondTheDrawingAreaStayUntilOverdrawn) {
    // Below row 499 the segment runs over the slider's strip to the edge.
    useTable({{600.0f, 100.0f}, {800.0f, 700.0f}});
    Picture picture;
    drawTrackView(0, 10000);
    PixelSet expected = within(lineAlone(600, 100, 800, 700), 800, 530);
    PixelSet black = pixelsOf(picture.image, kBlackPixel);
    for (auto pixel : expected) {
        if (pixel.second >= 500) {
            EXPECT_TRUE(black.count(pixel));
        }
    }

    // A second picture clears only 800 x 500: the strip keeps its pixels, and
    // the marker of the first picture is gone.
    useTable({{100.0f, 100.0f}});
    drawTrackView(0, 10000);
    black = pixelsOf(picture.image, kBlackPixel);
    EXPECT_TRUE(black.count({743, 529}));
    EXPECT_EQ(picture.image.pixel(596, 100), kWhitePixel);
}

TEST(TrackView, SkipsOnlySegmentsWithEndPointsThatAreNoNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    useTable({{100.0f, 100.0f},
              {nan, 5.0f},
              {200.0f, 100.0f},
              {300.0f, inf},
              {200.0f, 200.0f},
              {100.0f, 200.0f}});
    Picture picture;
    drawTrackView(10000, 10000);
    PixelSet black = pixelsOf(picture.image, kBlackPixel);
    PixelSet red = pixelsOf(picture.image, kRedPixel);
    PixelSet expected = unite({lineAlone(200, 200, 100, 200), lineAlone(100, 200, 100, 100)});
    for (auto pixel : black)
        EXPECT_TRUE(expected.count(pixel)) << pixel.first << "," << pixel.second;
    for (auto pixel : expected)
        EXPECT_TRUE(black.count(pixel) || red.count(pixel)) << pixel.first << "," << pixel.second;
}

TEST(TrackView, HugeCoordinatesAreClippedNotDropped) {
    useTable({{400.0f, 250.0f}, {3e9f, 250.0f}, {1e38f, -1e38f}});
    Picture picture;
    drawTrackView(0, 10000);
    PixelSet black = pixelsOf(picture.image, kBlackPixel);
    EXPECT_TRUE(black.count({799, 250}));
    EXPECT_TRUE(black.count({405, 250}));
}

TEST(TrackView, LargestTableClosesBackToTheFirstWaypoint) {
    std::vector<Point> points(65536, Point{50.0f, 50.0f});
    points.back() = {50.0f, 90.0f};
    points.front() = {90.0f, 90.0f};
    useTable(points);
    ASSERT_EQ(lastIndex, 65535);
    Picture picture;
    drawTrackView(1, 10000);
    // The closing segment from the last waypoint to the first.
    EXPECT_EQ(picture.image.pixel(70, 90), kBlackPixel);
}

// The marker of a train standing at (x, y): circle, leader, box and labels,
// drawn over a horizontal track through the circle's centre and the box.
struct MarkerCase {
    float x, y;
    int circleX, circleY;
    int leaderFromX, leaderFromY, leaderToX, leaderToY;
    int boxX, boxY;
    int textX, firstTextY, secondTextY;
};

class Marker : public testing::TestWithParam<MarkerCase> {};

TEST_P(Marker, StandsWhereItsRoundingRulesPutIt) {
    const MarkerCase& c = GetParam();
    useTable({{c.x, c.y}});
    Picture picture;
    drawTrackView(1, 10000);

    PixelSet circle = [&] {
        Picture alone;
        platform::openDrawingContext();
        platform::useOutlinesAndTransparentText();
        platform::drawCircleOutline(c.circleX, c.circleY, 4, platform::kRed);
        platform::drawLine(c.leaderFromX, c.leaderFromY, c.leaderToX, c.leaderToY, platform::kRed);
        platform::drawRectangleOutline(c.boxX, c.boxY, 60, 30, platform::kRed);
        platform::closeDrawingContext();
        return pixelsOf(alone.image, kRedPixel);
    }();
    PixelSet expected = within(unite({circle, shifted(textAlone("Zug 1"), c.textX, c.firstTextY),
                                      shifted(textAlone("65km/h"), c.textX, c.secondTextY)}),
                               800, 530);
    EXPECT_EQ(pixelsOf(picture.image, kRedPixel), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TrackView, Marker, testing::Values(
    MarkerCase{100.75f, 200.75f, 101, 201, 104, 198, 121, 181, 121, 151, 125, 150, 164},
    // Ties: each offset is added before rounding, to even.
    MarkerCase{100.5f, 200.5f, 100, 200, 104, 198, 120, 180, 120, 150, 125, 150, 164},
    // Near the top the box and labels are clipped, not moved; text truncates toward zero.
    MarkerCase{300.0f, 30.25f, 300, 30, 303, 27, 320, 10, 320, -20, 325, -19, -5},
    // Near the right edge they run out of the picture.
    MarkerCase{760.0f, 300.0f, 760, 300, 763, 297, 780, 280, 780, 250, 785, 250, 264}));
// clang-format on

TEST(TrackView, TrackShowsThroughTheMarker) {
    useTable({{100.0f, 200.0f}, {700.0f, 200.0f}, {700.0f, 165.0f}, {100.0f, 165.0f}});
    Picture picture;
    drawTrackView(0, 10000);
    EXPECT_EQ(picture.image.pixel(100, 200), kBlackPixel); // inside the circle
    EXPECT_EQ(picture.image.pixel(150, 165), kBlackPixel); // inside the label box
}

TEST(TrackView, FarAwayOrUndefinedMarkerDrawsNothing) {
    for (float x : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -3e9f}) {
        useTable({{x, 100.0f}});
        Picture picture;
        drawTrackView(0, 10000);
        EXPECT_TRUE(pixelsOf(picture.image, kRedPixel).empty()) << x;
    }
}

} // namespace
