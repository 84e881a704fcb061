#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/exact_division.h"
#include "support/waiting_events.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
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

TEST(DisplayScaling, CentresAndKeepsLargeWindowsOnTheScreen) {
    EXPECT_EQ(platform::centredOrigin(1280, 800), 240);
    EXPECT_EQ(platform::centredOrigin(1024, 530), 247);
    EXPECT_EQ(platform::centredOrigin(1281, 800), 240);
    EXPECT_EQ(platform::centredOrigin(700, 800), 0);
}

struct FrameCase {
    const char* name;
    int screenWidth, screenHeight, clientWidth, clientHeight;
    platform::FrameExtents frame;
    int x, y; // the client area's top-left corner
};

TEST(DisplayScaling, CentresTheWholeWindowWithItsFrame) {
    const FrameCase cases[] = {
        // 802 x 551 at (239, 236): 236.5 is cut toward zero.
        {"title bar and thin border", 1280, 1024, 800, 530, {1, 1, 20, 1}, 240, 256},
        {"no frame", 1280, 1024, 800, 530, {}, 240, 247},
        // Left and right, top and bottom, are not interchangeable.
        {"lopsided frame", 100, 100, 50, 50, {10, 0, 0, 30}, 30, 10},
        // 1202 x 822 at 144 dpi: too tall for the screen, so its top is 0.
        {"frame taller than the screen", 1366, 768, 1200, 795, {1, 1, 26, 1}, 83, 26},
        {"frame wider than the screen", 1000, 1024, 1200, 795, {1, 1, 26, 1}, 1, 127},
    };
    for (const FrameCase& c : cases) {
        platform::ClientOrigin origin = platform::centredClientOrigin(
            c.screenWidth, c.screenHeight, c.clientWidth, c.clientHeight, c.frame);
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
