#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/exact_division.h"
#include "platform/slider_value.h"
#include "platform/window_placement.h"
#include "support/waiting_events.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace {

using platform::Event;

TEST(EventQueue, SliderChangeWaitingLastSwallowsFurtherNotifications) {
    takeWaitingEvents();
    platform::postSliderNotification();
    platform::postSliderNotification();
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);

    platform::postSliderNotification();
    platform::postCloseRequest();
    platform::postSliderNotification();
    platform::postSliderNotification();
    EXPECT_EQ(takeWaitingEvents(), (std::vector<Event>{Event::SliderChanged, Event::CloseRequested,
                                                       Event::SliderChanged}));
}

TEST(DisplayScaling, ConvertsAndRoundsHalvesAwayFromZero) {
    EXPECT_EQ(platform::toDevicePixels(800, 144), 1200);
    EXPECT_EQ(platform::toDevicePixels(530, 144), 795);
    EXPECT_EQ(platform::toDevicePixels(8, 144), 12);
    EXPECT_EQ(platform::toDevicePixels(20, 144), 30);
    EXPECT_EQ(platform::toDevicePixels(1, 144), 2); // 1.5
    EXPECT_EQ(platform::toDevicePixels(1, 48), 1);  // 0.5
    EXPECT_EQ(platform::toDevicePixels(3, 120), 4); // 3.75
    EXPECT_EQ(platform::toDevicePixels(530, 96), 530);
}

// A rectangle's left edge and width go with the horizontal resolution, its top
// edge and height with the vertical one, each rounded on its own.
TEST(DisplayScaling, ConvertsARectangleAcrossAndDownWithTheirOwnResolutions) {
    const struct {
        platform::DisplayResolution resolution;
        platform::Bounds expected;
    } cases[] = {
        {{96, 96}, {8, 500, 600, 20}},
        {{144, 144}, {12, 750, 900, 30}},
        {{144, 120}, {12, 625, 900, 25}},
        {{120, 144}, {10, 750, 750, 30}},
        // 8.5 and 637.5 round up each; the right edge, 646, is not 9 + 638.
        {{102, 102}, {9, 531, 638, 21}},
        // 8 * 1.3 = 10.4, 500 * 0.75 = 375, 600 * 1.3 = 780, 20 * 0.75 = 15.
        {{124.8, 72}, {10, 375, 780, 15}},
    };
    for (const auto& c : cases) {
        platform::setDisplayResolution(c.resolution);
        const platform::Bounds scaled = platform::toDevicePixels({8, 500, 600, 20});
        EXPECT_EQ(scaled.left, c.expected.left) << c.resolution.x << " x " << c.resolution.y;
        EXPECT_EQ(scaled.top, c.expected.top) << c.resolution.x << " x " << c.resolution.y;
        EXPECT_EQ(scaled.width, c.expected.width) << c.resolution.x << " x " << c.resolution.y;
        EXPECT_EQ(scaled.height, c.expected.height) << c.resolution.x << " x " << c.resolution.y;
    }
    platform::setDisplayResolution({});
}

// What assistive technology sets as the slider's value, as text (MSAA) or as a
// number (AT-SPI), on the slider's range 0 to 10000.
struct SetValueCase {
    std::string_view text;
    std::optional<int> expected;
};

TEST(SliderValue, HeldToTheRangeRoundedOrRefusedAsNoNumber) {
    const SetValueCase cases[] = {
        {"2500", 2500},
        {" 2500\t", 2500},
        {"+7", 7},
        {"0", 0},
        {"10000", 10000},
        {"2500.5", 2501},
        {"2500.49", 2500},
        {"-0.5", 0},
        {"10001", 10000},
        {"-3", 0},
        {"99999999999999999999", 10000},
        {".5", 1},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"25x", std::nullopt},
        {"2 5", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const SetValueCase& c : cases)
        EXPECT_EQ(platform::sliderValueFromText(c.text, 0, 10000), c.expected)
            << '"' << c.text << '"';

    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(platform::sliderValueFromNumber(7.5, 0, 10000), 8);
    EXPECT_EQ(platform::sliderValueFromNumber(1e300, 0, 10000), 10000);
    EXPECT_EQ(platform::sliderValueFromNumber(-kInfinity, 0, 10000), 0);
    EXPECT_EQ(platform::sliderValueFromNumber(kInfinity, 0, 10000), 10000);
    EXPECT_EQ(platform::sliderValueFromNumber(std::nan(""), 0, 10000), std::nullopt);
}

struct PlacementCase {
    const char* name;
    platform::ScreenArea screen;
    platform::ScreenArea workArea;
    int width, height;
    int left, top;
};

TEST(WindowPlacement, CentresWhereTheWindowFitsAndStartsAtTheWorkAreaWhereNot) {
    const PlacementCase cases[] = {
        {"fits", {0, 0, 1280, 1024}, {0, 0, 1280, 994}, 806, 555, 237, 234},
        {"client size only", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 800, 530, 240, 247},
        {"as large as the screen", {0, 0, 1280, 1024}, {0, 40, 1280, 984}, 1280, 1024, 0, 0},
        // 144 dpi on a small screen: the taskbar at the bottom changes nothing.
        {"taller", {0, 0, 1366, 768}, {0, 0, 1366, 728}, 1206, 826, 80, 0},
        {"one row taller", {0, 0, 1366, 768}, {0, 0, 1366, 728}, 1206, 769, 80, 0},
        {"wider", {0, 0, 1024, 768}, {0, 0, 1024, 728}, 1206, 555, 0, 106},
        {"both", {0, 0, 800, 600}, {0, 0, 800, 570}, 1206, 826, 0, 0},
        // Halves are truncated: 481 / 2 and 495 / 2.
        {"odd differences", {0, 0, 1281, 1025}, {0, 0, 1281, 1025}, 800, 530, 240, 247},
        // A taskbar at the top: a window that fits is still centred on the
        // screen, one that does not starts below the taskbar.
        {"taller below a top taskbar", {0, 0, 1366, 768}, {0, 40, 1366, 728}, 1206, 826, 80, 40},
        {"fits below a top taskbar", {0, 0, 1366, 768}, {0, 40, 1366, 728}, 1206, 700, 80, 34},
        {"wider beside a left taskbar", {0, 0, 1024, 768}, {62, 0, 962, 768}, 1206, 555, 62, 106},
        // A screen that does not start at the desktop's origin.
        {"screen to the right", {1920, 0, 1280, 1024}, {1920, 0, 1280, 994}, 800, 1100, 2160, 0},
    };
    for (const PlacementCase& c : cases) {
        const platform::WindowOrigin origin =
            platform::placeWindow(c.screen, c.workArea, c.width, c.height);
        EXPECT_EQ(origin.left, c.left) << c.name;
        EXPECT_EQ(origin.top, c.top) << c.name;
    }
}

struct FrameCase {
    const char* name;
    platform::ScreenArea screen;
    platform::ScreenArea workArea;
    int clientWidth, clientHeight;
    platform::FrameExtents frame;
    int x, y; // the client area's top-left corner
};

TEST(WindowPlacement, PlacesTheWholeWindowWithItsFrame) {
    const platform::ScreenArea desktop{0, 0, 1280, 1024};
    const platform::ScreenArea small{0, 0, 1366, 768};
    const FrameCase cases[] = {
        // 802 x 551 at (239, 236): 236.5 is cut toward zero.
        {"title bar and thin border", desktop, desktop, 800, 530, {1, 1, 20, 1}, 240, 256},
        {"no frame", desktop, desktop, 800, 530, {}, 240, 247},
        // Left and right, top and bottom, are not interchangeable.
        {"lopsided frame", {0, 0, 100, 100}, {0, 0, 100, 100}, 50, 50, {10, 0, 0, 30}, 30, 10},
        // 1202 x 822 at 144 dpi: too tall for the screen, so its top is the
        // work area's, below a panel at the top where there is one.
        {"frame taller than the screen", small, small, 1200, 795, {1, 1, 26, 1}, 83, 26},
        {"taller below a top panel", small, {0, 30, 1366, 738}, 1200, 795, {1, 1, 26, 1}, 83, 56},
        {"frame wider than the screen",
         {0, 0, 1000, 1024},
         {0, 0, 1000, 1024},
         1200,
         795,
         {1, 1, 26, 1},
         1,
         127},
    };
    for (const FrameCase& c : cases) {
        platform::ClientOrigin origin =
            platform::placeClientArea(c.screen, c.workArea, c.clientWidth, c.clientHeight, c.frame);
        EXPECT_EQ(origin.x, c.x) << c.name;
        EXPECT_EQ(origin.y, c.y) << c.name;
    }
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct DivisionCase {
    std::int64_t a, b, c, divisor;
    platform::FloorDivision expected;
};

TEST(ExactDivision, FloorsProductsBeyondSixtyFourBits) {
    const DivisionCase cases[] = {
        {7, 1, 0, 2, {3, 1}},
        {-7, 1, 0, 2, {-4, 1}}, // floor, not truncation
        {-8, 1, 0, 2, {-4, 0}},
        {std::int64_t{1} << 62,
         4,
         -1,
         std::int64_t{1} << 47,
         {(1 << 17) - 1, (std::int64_t{1} << 47) - 1}},
        {std::int64_t{1} << 62, -4, 0, std::int64_t{1} << 47, {-(1 << 17), 0}},
        {kMax, kMax, 0, 1, {kMax, 0}}, // held at the limits
        {-(std::int64_t{1} << 62), std::int64_t{1} << 62, 0, 1, {kMin, 0}},
        {kMin, 1, 0, 1, {kMin, 0}},
    };
    for (const DivisionCase& c : cases) {
        platform::FloorDivision result = platform::divideExactly(c.a, c.b, c.c, c.divisor);
        EXPECT_EQ(result.quotient, c.expected.quotient) << c.a << " * " << c.b << " + " << c.c;
        EXPECT_EQ(result.remainder, c.expected.remainder) << c.a << " * " << c.b << " + " << c.c;
    }
}

#ifdef __SIZEOF_INT128__
// Against the compiler's own 128-bit integers, where it has them.
TEST(ExactDivision, AgreesWithWideIntegers) {
    __extension__ using Wide = __int128;
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 200000; ++i) {
        auto any = [&] {
            return static_cast<std::int64_t>(random() >> (random() % 64)) * (random() % 2 ? 1 : -1);
        };
        const std::int64_t a = any(), b = any(), c = any();
        const std::int64_t divisor =
            static_cast<std::int64_t>(random() >> (17 + random() % 47)) + 1;
        const Wide n = Wide{a} * b + c;
        Wide q = n / divisor;
        if (n % divisor != 0 && n < 0)
            --q;
        const Wide r = n - q * divisor;
        const Wide held = q > kMax ? Wide{kMax} : q < kMin ? Wide{kMin} : q;
        platform::FloorDivision result = platform::divideExactly(a, b, c, divisor);
        ASSERT_EQ(result.quotient, static_cast<std::int64_t>(held))
            << a << " " << b << " " << c << " " << divisor;
        ASSERT_EQ(result.remainder, static_cast<std::int64_t>(r))
            << a << " " << b << " " << c << " " << divisor;
    }
}
#endif

} // namespace
