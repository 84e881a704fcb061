#pragma once

#include "platform/drawing.h"
#include "platform/pixel_routines.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// A picture for the drawing tests: the client area at 96 dpi, filled with a
// grey that no drawing uses, so every drawn pixel stands out. While it lives,
// drawing contexts open on it; a picture made while another is in use hands
// the drawing back to that one when it goes.
inline constexpr std::uint32_t kUntouched = 0xff123456;
inline constexpr std::uint32_t kWhitePixel = platform::pixelOf(platform::kWhite);
inline constexpr std::uint32_t kBlackPixel = platform::pixelOf(platform::kBlack);
inline constexpr std::uint32_t kRedPixel = platform::pixelOf(platform::kRed);

class TestPicture {
  public:
    explicit TestPicture(int width = 800, int height = 530);
    ~TestPicture();
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    platform::PixelBuffer buffer();

  private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    TestPicture* previous_;
};

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of the picture in exactly this value.
PixelSet pixelsOf(const TestPicture& picture, std::uint32_t pixel);
PixelSet shifted(const PixelSet& pixels, int dx, int dy);
PixelSet within(const PixelSet& pixels, int width, int height);
PixelSet unite(std::initializer_list<PixelSet> sets);

// The outline of the radius-4 circle around (cx, cy), pixel by pixel: 9 x 9,
// three pixels flat on each side.
PixelSet radiusFourRing(int cx, int cy);

// The pixels of one black line drawn alone in a fresh picture of this size.
PixelSet drawnLine(int width, int height, double x1, double y1, double x2, double y2);
