/*
 * Builds the expected pixels and the gtest checks that the end-to-end tests hold a grabbed window
 * against. Expected pictures are plain lists of Pixel, joined with operator+ and compared point by
 * point by pixelsMatch, which reports every point that differs rather than only the first. The
 * other checks cover where the window stands on the screen, how much of the 800 x 500 drawing area
 * is not white, and the non-white background around that area.
 */
#include "viewer_checks.h"

#include <utility>

namespace e2e {

void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << describe(colour);
}

std::vector<Pixel> markerCircleAround(int cx, int cy) {
    // The four points at distance 4 straight left, right, above and below the centre, all red; for
    // (100, 100) they are (96, 100), (104, 100), (100, 96) and (100, 104).
    return {{cx - 4, cy, kRed}, {cx + 4, cy, kRed}, {cx, cy - 4, kRed}, {cx, cy + 4, kRed}};
}

// The first list is taken by value, so it can be extended in place and returned, which lets
// several lists be chained with +.
std::vector<Pixel> operator+(std::vector<Pixel> first, const std::vector<Pixel>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

testing::AssertionResult pixelsMatch(const std::optional<Picture>& picture,
                                     const std::vector<Pixel>& expected) {
    // Without a picture there is nothing to compare, so this fails at once.
    if (!picture)
        return testing::AssertionFailure() << "the window could not be read";
    // Messages gather here while the loop goes on through every expected pixel, so one failure
    // lists all mismatches.
    testing::AssertionResult result = testing::AssertionSuccess();
    bool allMatch = true;
    for (const Pixel& pixel : expected) {
        // A point beyond the grabbed size is reported and never read.
        if (pixel.x >= picture->width() || pixel.y >= picture->height()) {
            allMatch = false;
            result << "\n  (" << pixel.x << ", " << pixel.y << ") lies outside the window";
            continue;
        }
        Rgb actual = picture->at(pixel.x, pixel.y);
        if (actual != pixel.colour) {
            allMatch = false;
            result << "\n  (" << pixel.x << ", " << pixel.y << ") is " << describe(actual)
                   << ", expected " << describe(pixel.colour);
        }
    }
    // The gathered message sits on a success, so a failure is built anew to carry it.
    if (allMatch)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.message();
}

std::vector<Pixel> firstPictureOfRectangle() {
    return std::vector<Pixel>{
               // The drawing area is white up to its last column and row.
               {0, 0, kWhite},
               {799, 0, kWhite},
               {0, 499, kWhite},
               {799, 499, kWhite},
               {400, 250, kWhite},
               // Every edge of the closed track, the closing one (left) included.
               {400, 100, kBlack},
               {700, 100, kBlack},
               {700, 250, kBlack},
               {700, 400, kBlack},
               {400, 400, kBlack},
               {100, 250, kBlack},
               // The marker is drawn over the track and leaves its inside alone.
               {100, 100, kBlack},
               {102, 102, kWhite},
               // The label box's opposite corners: columns 120..179, rows 50..79.
               {120, 50, kRed},
               {179, 79, kRed},
           } +
           markerCircleAround(100, 100);
}

std::vector<Pixel> markerOnTheLastWaypoint() {
    // (104, 100) lies on the top edge, so once the marker leaves it the pixel is black track, not
    // white.
    return markerCircleAround(100, 400) + std::vector<Pixel>{{96, 100, kWhite}, {104, 100, kBlack}};
}

std::vector<Pixel> markerBackOnTheFirstWaypoint() {
    return markerCircleAround(100, 100) + std::vector<Pixel>{{96, 400, kWhite}, {104, 400, kBlack}};
}

void PrintTo(const Resolution& resolution, std::ostream* out) {
    *out << resolution.dotsPerInch;
}

std::string resolutionName(const testing::TestParamInfo<Resolution>& info) {
    // Gives instance names such as Dpi96 and Dpi144.
    return "Dpi" + std::to_string(info.param.dotsPerInch);
}

testing::AssertionResult centredOnScreen(const WindowGeometry& window, int screenWidth,
                                         int screenHeight) {
    // Half the space left over, truncated by integer division; for example, an 801-wide window on
    // a 1024-wide screen gives (1024 - 801) / 2 = 111.
    const int x = (screenWidth - window.width) / 2;
    const int y = (screenHeight - window.height) / 2;
    if (window.x == x && window.y == y)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window, " << window.width << " x " << window.height << ", stands at ("
           << window.x << ", " << window.y << "), not centred at (" << x << ", " << y << ") on "
           << screenWidth << " x " << screenHeight;
}

int drawnPixels(const Picture& picture) {
    int drawn = 0;
    // Always scans exactly 800 x 500, whatever the picture's size; each comparison adds 1 when the
    // pixel is not white.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 800; ++x)
            drawn += picture.at(x, y) != kWhite;
    return drawn;
}

void expectBackgroundBesideThePicture(const std::optional<Picture>& picture, int width,
                                      int height) {
    if (!picture) {
        ADD_FAILURE() << "the window could not be read";
        return;
    }
    // A wrong size stops the check here, so none of the reads below fall outside the picture.
    if (picture->width() != width || picture->height() != height) {
        ADD_FAILURE() << "the window is " << picture->width() << " x " << picture->height()
                      << ", not " << width << " x " << height;
        return;
    }
    // Row 500 at the left edge, left of and right of the slider, the 96-dpi client area's last
    // pixel, and the window's own last pixel.
    for (auto [x, y] : {std::pair{0, 500}, std::pair{2, 510}, std::pair{700, 510},
                        std::pair{799, 529}, std::pair{width - 1, height - 1}})
        EXPECT_NE(picture->at(x, y), kWhite) << "at (" << x << ", " << y << ")";
    // Only a wider window, such as 1200 at 144 dpi, has columns right of 799 to sample.
    if (width > 800) {
        EXPECT_NE(picture->at(800, 0), kWhite);
        EXPECT_NE(picture->at(width - 1, 0), kWhite);
    }
}

} // namespace e2e
