#include "platform/drawing.h"
#include "support/recorded_text.h"
#include "support/table_fixtures.h"
#include "support/test_picture.h"
#include "trackview/track_view.h"
#include "waypoints/waypoint_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

TEST(TrackView, ClearsTheDrawingAreaOnly) {
    useTable({});
    TestPicture picture;
    drawTrackView(1, 10000);
    EXPECT_EQ(pixelsOf(picture, kWhitePixel).size(), 800u * 500u);
    EXPECT_EQ(picture.pixel(799, 499), kWhitePixel);
    EXPECT_EQ(picture.pixel(800 - 1, 500), kUntouched);
    // No waypoint: no track and no marker.
    EXPECT_TRUE(pixelsOf(picture, kBlackPixel).empty());
    EXPECT_TRUE(pixelsOf(picture, kRedPixel).empty());
}

TEST(TrackView, OneWaypointIsOneBlackPixelInsideTheMarker) {
    useTable({{300.25f, 200.75f}});
    TestPicture picture;
    drawTrackView(1, 10000);
    EXPECT_EQ(pixelsOf(picture, kBlackPixel), (PixelSet{{300, 201}}));
    // The circle is centred on it.
    EXPECT_EQ(picture.pixel(296, 201), kRedPixel);
    EXPECT_EQ(picture.pixel(304, 201), kRedPixel);
}

TEST(TrackView, ClosedPolylineThroughRoundedWaypoints) {
    // Ties round to even: 120.5 -> 120, 121.5 -> 122.
    useTable({{120.5f, 300.5f}, {421.5f, 301.5f}, {260.0f, 450.25f}});
    TestPicture picture;
    drawTrackView(0, 10000);
    PixelSet track =
        unite({drawnLine(800, 530, 120, 300, 422, 302), drawnLine(800, 530, 422, 302, 260, 450),
               drawnLine(800, 530, 260, 450, 120, 300)});
    PixelSet black = pixelsOf(picture, kBlackPixel);
    // The marker may cover some track pixels; it sets no other black one.
    for (auto pixel : black)
        EXPECT_TRUE(track.count(pixel)) << pixel.first << "," << pixel.second;
    PixelSet red = pixelsOf(picture, kRedPixel);
    for (auto pixel : track)
        EXPECT_TRUE(black.count(pixel) || red.count(pixel)) << pixel.first << "," << pixel.second;
}

TEST(TrackView, SegmentsBeyondTheDrawingAreaStayUntilOverdrawn) {
    // Below row 499 the segment runs over the slider's strip to the edge.
    useTable({{600.0f, 100.0f}, {800.0f, 700.0f}});
    TestPicture picture;
    drawTrackView(0, 10000);
    PixelSet expected = within(drawnLine(800, 530, 600, 100, 800, 700), 800, 530);
    PixelSet black = pixelsOf(picture, kBlackPixel);
    for (auto pixel : expected) {
        if (pixel.second >= 500) {
            EXPECT_TRUE(black.count(pixel));
        }
    }

    // A second picture clears only 800 x 500: the strip keeps its pixels, and
    // the marker of the first picture is gone.
    useTable({{100.0f, 100.0f}});
    drawTrackView(0, 10000);
    black = pixelsOf(picture, kBlackPixel);
    EXPECT_TRUE(black.count({743, 529}));
    EXPECT_EQ(picture.pixel(596, 100), kWhitePixel);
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
    TestPicture picture;
    drawTrackView(10000, 10000);
    PixelSet black = pixelsOf(picture, kBlackPixel);
    PixelSet red = pixelsOf(picture, kRedPixel);
    PixelSet expected =
        unite({drawnLine(800, 530, 200, 200, 100, 200), drawnLine(800, 530, 100, 200, 100, 100)});
    for (auto pixel : black)
        EXPECT_TRUE(expected.count(pixel)) << pixel.first << "," << pixel.second;
    for (auto pixel : expected)
        EXPECT_TRUE(black.count(pixel) || red.count(pixel)) << pixel.first << "," << pixel.second;
}

TEST(TrackView, HugeCoordinatesAreClippedNotDropped) {
    useTable({{400.0f, 250.0f}, {3e9f, 250.0f}, {1e38f, -1e38f}});
    TestPicture picture;
    drawTrackView(0, 10000);
    PixelSet black = pixelsOf(picture, kBlackPixel);
    EXPECT_TRUE(black.count({799, 250}));
    EXPECT_TRUE(black.count({405, 250}));
}

TEST(TrackView, LargestTableClosesBackToTheFirstWaypoint) {
    std::vector<Waypoint> points(65536, Waypoint{50.0f, 50.0f});
    points.back() = {50.0f, 90.0f};
    points.front() = {90.0f, 90.0f};
    useTable(points);
    ASSERT_EQ(lastIndex, 65535);
    TestPicture picture;
    drawTrackView(1, 10000);
    // The closing segment from the last waypoint to the first.
    EXPECT_EQ(picture.pixel(70, 90), kBlackPixel);
}

// The marker around (100.75, 200.75): every red pixel, and both labels on a
// transparent background, where the marker's rules put them.
TEST(TrackView, DrawsTheMarkerAroundTheTrainsPoint) {
    useTable({{100.75f, 200.75f}});
    recordText();
    TestPicture picture;
    drawTrackView(2500, 10000);

    PixelSet expected = radiusFourRing(101, 201);
    // The leader: 18 pixels on the diagonal from (104, 198) to (121, 181).
    for (int step = 0; step < 18; ++step)
        expected.insert({104 + step, 198 - step});
    // The box: columns 121 to 180, rows 151 to 180.
    for (int x = 121; x <= 180; ++x)
        expected.insert({{x, 151}, {x, 180}});
    for (int y = 151; y <= 180; ++y)
        expected.insert({{121, y}, {180, y}});
    EXPECT_EQ(pixelsOf(picture, kRedPixel), expected);
    // The lone waypoint is the track, inside the circle.
    EXPECT_EQ(pixelsOf(picture, kBlackPixel), (PixelSet{{101, 201}}));
    const std::vector<TextCall> labels{{125, 150, "Zug 1", kRedPixel, false},
                                       {125, 164, "65km/h", kRedPixel, false}};
    EXPECT_EQ(recordedText(), labels);
}

TEST(TrackView, TrackShowsThroughTheMarker) {
    useTable({{100.0f, 200.0f}, {700.0f, 200.0f}, {700.0f, 165.0f}, {100.0f, 165.0f}});
    TestPicture picture;
    drawTrackView(0, 10000);
    EXPECT_EQ(picture.pixel(100, 200), kBlackPixel); // inside the circle
    EXPECT_EQ(picture.pixel(150, 165), kBlackPixel); // inside the label box
}

TEST(TrackView, FarAwayOrUndefinedMarkerDrawsNothing) {
    for (float x : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -3e9f}) {
        useTable({{x, 100.0f}});
        TestPicture picture;
        drawTrackView(0, 10000);
        EXPECT_TRUE(pixelsOf(picture, kRedPixel).empty()) << x;
    }
}

} // namespace
