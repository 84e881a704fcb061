#pragma once

#include "x_server.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the end-to-end tests of both programs, the Linux one and the Windows
// one under Wine, expect to see: the pixels that show a table file, and where
// the window stands.
namespace e2e {

void PrintTo(const Rgb& colour, std::ostream* out);

inline constexpr const char* kTableName = "Tabelle-Wegpunkte.txt";
inline constexpr const char* kWindowTitle = "Wegpunkte";
inline constexpr const char* kBoxTitle = "Information";

// A rectangle on whole pixels: the file's (x, y) is drawn at (x + 10, y + 10),
// so the corners land on (100, 100), (700, 100), (700, 400) and (100, 400).
// Position 1 of 10000 puts the train 0.18 px along the top edge, so the marker
// circle is centred on (100, 100).
inline constexpr const char* kRectangleTable = "P0,90,90\nP1,690,90\nP2,690,390\nP3,90,390\n";
// Where the train stands on it, in the slider's description: at the first
// picture, after End, one step back from there, and after Home.
inline constexpr const char* kAtFirstPicture = "Zug 1 zwischen Wegpunkt 1 und 2 von 4";
inline constexpr const char* kAtEnd = "Zug 1 an Wegpunkt 4 von 4";
inline constexpr const char* kOneStepBack = "Zug 1 zwischen Wegpunkt 3 und 4 von 4";
inline constexpr const char* kAtHome = "Zug 1 an Wegpunkt 1 von 4";

struct Pixel {
    int x;
    int y;
    Rgb colour;
};

// The outermost pixels of the radius-4 marker circle around (cx, cy).
std::vector<Pixel> markerCircleAround(int cx, int cy);
std::vector<Pixel> operator+(std::vector<Pixel> first, const std::vector<Pixel>& second);

testing::AssertionResult pixelsMatch(const std::optional<Picture>& picture,
                                     const std::vector<Pixel>& expected);

// The first picture of the rectangle track at any resolution: the drawing
// area, every edge of the track and the marker at position 1.
std::vector<Pixel> firstPictureOfRectangle();
// The marker on the rectangle's last waypoint, (100, 400), and gone from the
// first, as End leaves it; and back on the first, gone from the last, as Home
// leaves it.
std::vector<Pixel> markerOnTheLastWaypoint();
std::vector<Pixel> markerBackOnTheFirstWaypoint();

// The resolutions tried, and what the client area, 800 x 530 in 1/96 inch,
// is at each in device pixels; the picture keeps its 800 x 500 pixels.
struct Resolution {
    int dotsPerInch;
    int clientWidth;
    int clientHeight;
};
inline constexpr Resolution kUsualResolution{96, 800, 530};
inline constexpr Resolution kResolutions[] = {kUsualResolution, {144, 1200, 795}};
void PrintTo(const Resolution& resolution, std::ostream* out);
std::string resolutionName(const testing::TestParamInfo<Resolution>& info);

// A window of this size at this place stands centred on a screen of this
// size, halves truncated, as the program places its window where it fits.
testing::AssertionResult centredOnScreen(const WindowGeometry& window,
                                         int screenWidth = XServer::kScreenWidth,
                                         int screenHeight = XServer::kScreenHeight);

// Pixels of the 800 x 500 drawing area that are not white.
int drawnPixels(const Picture& picture);

// Beyond the picture a window of width x height shows its background, never
// white: the strip below row 499, beside the slider, and right of column 799.
// A window that cannot be read, or has another size, fails the check.
void expectBackgroundBesideThePicture(const std::optional<Picture>& picture, int width, int height);

} // namespace e2e
