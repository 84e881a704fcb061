#include "platform/drawing.h"
#include "platform/picture.h"
#include "support/test_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using namespace platform;

// Distance of a pixel centre from the infinite line through the two points.
double distanceFromLine(std::pair<int, int> pixel, double x1, double y1, double x2, double y2) {
    long double dx = x2 - x1, dy = y2 - y1;
    long double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(pixel.first - x1, pixel.second - y1);
    return static_cast<double>(std::fabs(dx * (pixel.second - y1) - dy * (pixel.first - x1)) /
                               length);
}

struct FillCase {
    int pictureWidth, pictureHeight;
    int x, y, width, height;
    Colour colour;
    std::uint32_t pixel;
};

TEST(FillRectangle, CoversExactlyItsAreaWithinThePicture) {
    // Whole rows (one run through the picture), part rows, edges cut off, and
    // colours whose four bytes are and are not alike.
    const FillCase cases[] = {{800, 530, 0, 0, 800, 500, kWhite, kWhitePixel},
                              {810, 520, 0, 0, 800, 500, kWhite, kWhitePixel},
                              {800, 530, 0, 10, 800, 3, kRed, kRedPixel},
                              {800, 530, -5, -7, 12, 10, kBlack, kBlackPixel},
                              {800, 530, 795, 527, 20, 20, kRed, kRedPixel}};
    for (const FillCase& c : cases) {
        TestPicture picture(c.pictureWidth, c.pictureHeight);
        ASSERT_TRUE(openDrawingContext());
        fillRectangle(c.x, c.y, c.width, c.height, c.colour);
        closeDrawingContext();
        PixelSet expected;
        for (int y = std::max(c.y, 0); y < std::min(c.y + c.height, c.pictureHeight); ++y)
            for (int x = std::max(c.x, 0); x < std::min(c.x + c.width, c.pictureWidth); ++x)
                expected.insert({x, y});
        EXPECT_EQ(pixelsOf(picture, c.pixel), expected)
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " in " << c.pictureWidth
            << "x" << c.pictureHeight;
        EXPECT_EQ(pixelsOf(picture, kUntouched).size(),
                  std::size_t(c.pictureWidth) * c.pictureHeight - expected.size());
    }
}

struct LineCase {
    int x1, y1, x2, y2;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class LineInside : public testing::TestWithParam<LineCase> {};

TEST_P(LineInside, SetsOnePixelPerStepFromEndToEnd) {
    const LineCase& c = GetParam();
    PixelSet pixels = drawnLine(800, 530, c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(pixels.count({c.x1, c.y1}));
    EXPECT_TRUE(pixels.count({c.x2, c.y2}));
    std::size_t steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(pixels.size(), steps + 1);
    for (auto pixel : pixels)
        EXPECT_LE(distanceFromLine(pixel, c.x1, c.y1, c.x2, c.y2), 0.75);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Drawing, LineInside, testing::Values(
    LineCase{5, 5, 5, 5},           // zero length: the one pixel
    LineCase{0, 0, 799, 0},
    LineCase{3, 529, 3, 0},
    LineCase{10, 10, 110, 37},
    LineCase{110, 37, 10, 10},
    LineCase{400, 10, 380, 300},
    LineCase{799, 0, 0, 529},
    LineCase{20, 20, 60, 60}));
// clang-format on

// A line that leaves the picture is clipped, never bent: its visible pixels
// are the same as in a picture large enough to hold all of it.
TEST(LineClipping, VisiblePartMatchesTheWholeLine) {
    const LineCase cases[] = {{10, 20, 2000, 1500},
                              {-1000, 250, 1900, 261},
                              {700, -300, 100, 1400},
                              {-50, -50, 900, 600}};
    for (const LineCase& c : cases) {
        const int shift = 1000; // the large picture has the small one at (1000, 1000)
        PixelSet whole =
            drawnLine(3000, 3000, c.x1 + shift, c.y1 + shift, c.x2 + shift, c.y2 + shift);
        PixelSet clipped = drawnLine(800, 530, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(clipped, within(shifted(whole, -shift, -shift), 800, 530))
            << testing::PrintToString(c);
        EXPECT_FALSE(clipped.empty());
    }
}

TEST(LineClipping, FarEndPointKeepsTheVisibleEndAndTheDirection) {
    const double far[][2] = {{1e9, 1e9}, {1e12, 3e11}, {-4e30, 1e30}, {3e38, -3e38}};
    for (const auto& [x2, y2] : far) {
        PixelSet pixels = drawnLine(800, 530, 400, 260, x2, y2);
        EXPECT_TRUE(pixels.count({400, 260})) << x2 << ", " << y2;
        for (const auto& pixel : pixels)
            EXPECT_LE(distanceFromLine(pixel, 400, 260, x2, y2), 1.0) << x2 << ", " << y2;
        // It runs on to the edge of the picture.
        EXPECT_GE(pixels.size(), 260u) << x2 << ", " << y2;
    }
}

TEST(LineClipping, LinesBesideThePictureDrawNothing) {
    EXPECT_TRUE(drawnLine(800, 530, -10, -10, -10, 600).empty());
    EXPECT_TRUE(drawnLine(800, 530, 810, 5, 2000, 400).empty());
    EXPECT_TRUE(drawnLine(800, 530, -1e30, 1e30, 1e30, 1e30 + 1e25).empty());
    EXPECT_TRUE(drawnLine(800, 530, 0, 0, NAN, 5).empty());
}

TEST(CircleOutline, ReachesExactlyRadiusPixelsAndLeavesTheInside) {
    TestPicture picture;
    ASSERT_TRUE(openDrawingContext());
    useOutlinesAndTransparentText();
    drawCircleOutline(101, 201, 4, kRed);
    closeDrawingContext();
    PixelSet red = pixelsOf(picture, kRedPixel);
    int left = 1000, right = 0, top = 1000, bottom = 0;
    for (auto [x, y] : red) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_EQ(red.count({202 - x, y}), 1u) << "mirror of " << x << "," << y;
        EXPECT_EQ(red.count({x, 402 - y}), 1u) << "mirror of " << x << "," << y;
    }
    EXPECT_EQ(left, 97);
    EXPECT_EQ(right, 105);
    EXPECT_EQ(top, 197);
    EXPECT_EQ(bottom, 205);
    for (int y = 199; y <= 203; ++y)
        for (int x = 99; x <= 103; ++x)
            EXPECT_EQ(picture.pixel(x, y), kUntouched) << x << "," << y;
}

PixelSet circleAlone(int cx, int cy, int radius) {
    TestPicture picture(200, 200);
    openDrawingContext();
    useOutlinesAndTransparentText();
    drawCircleOutline(cx, cy, radius, kRed);
    closeDrawingContext();
    return pixelsOf(picture, kRedPixel);
}

TEST(CircleOutline, RadiusFourIsThisRing) {
    EXPECT_EQ(circleAlone(50, 60, 4), radiusFourRing(50, 60));
}

// For every radius: each outline pixel lies within half a pixel of the true
// circle, and the outline is one closed ring that shuts its inside off from
// the outside (a 4-connected walk from the centre never crosses it).
TEST(CircleOutline, IsAClosedRingOnTheCircle) {
    const int cx = 100, cy = 100;
    EXPECT_EQ(circleAlone(cx, cy, 0), (PixelSet{{cx, cy}}));
    for (int radius = 1; radius <= 60; ++radius) {
        const PixelSet ring = circleAlone(cx, cy, radius);
        for (auto [x, y] : ring)
            EXPECT_LE(std::fabs(std::hypot(x - cx, y - cy) - radius), 0.5)
                << "radius " << radius << " at " << x << "," << y;

        PixelSet inside{{cx, cy}};
        std::vector<std::pair<int, int>> open{{cx, cy}};
        bool escaped = false;
        while (!open.empty() && !escaped) {
            auto [x, y] = open.back();
            open.pop_back();
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                std::pair next{x + dx, y + dy};
                if (ring.count(next) || inside.count(next))
                    continue;
                escaped = std::abs(next.first - cx) > radius || std::abs(next.second - cy) > radius;
                inside.insert(next);
                open.push_back(next);
            }
        }
        EXPECT_FALSE(escaped) << "the ring of radius " << radius << " has a gap";

        // Every pixel of the ring touches two others: no loose ends.
        for (auto [x, y] : ring) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx != 0 || dy != 0) && ring.count({x + dx, y + dy});
            EXPECT_GE(neighbours, 2) << "radius " << radius << " at " << x << "," << y;
        }
    }
}

TEST(RectangleOutline, CoversItsBorderOnly) {
    TestPicture picture;
    ASSERT_TRUE(openDrawingContext());
    useOutlinesAndTransparentText();
    drawRectangleOutline(121, 151, 60, 30, kRed);
    closeDrawingContext();
    PixelSet red = pixelsOf(picture, kRedPixel);
    EXPECT_EQ(red.size(), 2u * 60 + 2u * 30 - 4);
    for (auto corner : {std::pair{121, 151}, {180, 151}, {121, 180}, {180, 180}})
        EXPECT_TRUE(red.count(corner));
    EXPECT_EQ(picture.pixel(150, 165), kUntouched);
}

TEST(DrawingState, ShapesAreFilledUntilTheSwitchToOutlines) {
    TestPicture picture;
    ASSERT_TRUE(openDrawingContext());
    drawRectangleOutline(10, 10, 5, 5, kRed);
    drawCircleOutline(50, 50, 4, kRed);
    useOutlinesAndTransparentText();
    drawRectangleOutline(100, 10, 5, 5, kRed);
    closeDrawingContext();
    EXPECT_EQ(picture.pixel(12, 12), kRedPixel);
    EXPECT_EQ(picture.pixel(50, 50), kRedPixel);
    EXPECT_EQ(picture.pixel(102, 12), kUntouched);

    // The next context starts filled again.
    ASSERT_TRUE(openDrawingContext());
    drawRectangleOutline(200, 10, 5, 5, kRed);
    closeDrawingContext();
    EXPECT_EQ(picture.pixel(202, 12), kRedPixel);
}

// The alpha byte marks what was drawn (picture.h): on a picture that starts
// with no pixel marked, as a backend's does, exactly the pixels that a
// drawing sets carry the mark, in black, whose colour bytes are all zero, as
// in any colour.
TEST(DrawnMark, IsOnExactlyThePixelsThatADrawingSets) {
    const struct {
        const char* name;
        void (*draw)();
    } drawings[] = {
        {"filled rectangle", [] { fillRectangle(-5, 20, 30, 40, kBlack); }},
        {"line", [] { drawLine(3, 7, 700, 480, kBlack); }},
        {"line with far end points", [] { drawLine(-1e12, 100.0, 1e12, 300.0, kBlack); }},
        {"filled circle", [] { drawCircleOutline(100, 100, 4, kBlack); }},
        {"outlines",
         [] {
             useOutlinesAndTransparentText();
             drawCircleOutline(100, 100, 4, kBlack);
             drawRectangleOutline(200, 300, 60, 30, kBlack);
         }},
        {"white and red", [] {
             fillRectangle(0, 0, 800, 500, kWhite);
             drawLine(0, 520, 799, 529, kRed);
         }}};
    for (const auto& drawing : drawings) {
        PixelSet drawn;
        {
            // Seen on a grey that no drawing uses.
            TestPicture reference;
            ASSERT_TRUE(openDrawingContext());
            drawing.draw();
            closeDrawingContext();
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x)
                    if (reference.pixel(x, y) != kUntouched)
                        drawn.insert({x, y});
        }
        std::vector<std::uint32_t> fresh(800u * 530u, 0);
        setPicture({fresh.data(), 800, 530, 800});
        ASSERT_TRUE(openDrawingContext());
        drawing.draw();
        closeDrawingContext();
        removePicture();
        PixelSet marked;
        for (int y = 0; y < 530; ++y)
            for (int x = 0; x < 800; ++x)
                if (isDrawn(fresh[static_cast<std::size_t>(y) * 800 + x]))
                    marked.insert({x, y});
        EXPECT_FALSE(drawn.empty()) << drawing.name;
        EXPECT_EQ(marked, drawn) << drawing.name
                                 << ": the pixels with the drawn mark are not those drawn";
    }
}

TEST(DrawingContext, NothingIsDrawnWithoutOne) {
    TestPicture picture;
    fillRectangle(0, 0, 10, 10, kWhite);
    drawLine(0, 0, 9, 9, kBlack);
    EXPECT_EQ(pixelsOf(picture, kUntouched).size(), 800u * 530u);
    platform::removePicture();
    EXPECT_FALSE(openDrawingContext());
}

} // namespace
