#include "test_picture.h"

#include "platform/picture.h"

namespace {
TestPicture* current = nullptr;
}

TestPicture::TestPicture(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kUntouched),
      previous_(current) {
    platform::setPicture(buffer());
    current = this;
}

TestPicture::~TestPicture() {
    current = previous_;
    if (previous_ != nullptr)
        platform::setPicture(previous_->buffer());
    else
        platform::removePicture();
}

platform::PixelBuffer TestPicture::buffer() {
    return {pixels_.data(), width_, height_, width_};
}

PixelSet pixelsOf(const TestPicture& picture, std::uint32_t pixel) {
    PixelSet pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == pixel)
                pixels.insert({x, y});
    return pixels;
}

PixelSet shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet moved;
    for (auto [x, y] : pixels)
        moved.insert({x + dx, y + dy});
    return moved;
}

PixelSet within(const PixelSet& pixels, int width, int height) {
    PixelSet inside;
    for (auto [x, y] : pixels)
        if (x >= 0 && y >= 0 && x < width && y < height)
            inside.insert({x, y});
    return inside;
}

PixelSet unite(std::initializer_list<PixelSet> sets) {
    PixelSet all;
    for (const PixelSet& set : sets)
        all.insert(set.begin(), set.end());
    return all;
}

PixelSet drawnLine(int width, int height, double x1, double y1, double x2, double y2) {
    TestPicture picture(width, height);
    platform::openDrawingContext();
    platform::drawLine(x1, y1, x2, y2, platform::kBlack);
    platform::closeDrawingContext();
    return pixelsOf(picture, kBlackPixel);
}

PixelSet radiusFourRing(int cx, int cy) {
    const char* const rows[] = {"...XXX...", //
                                ".XX...XX.", //
                                ".X.....X.", //
                                "X.......X", //
                                "X.......X", //
                                "X.......X", //
                                ".X.....X.", //
                                ".XX...XX.", //
                                "...XXX..."};
    PixelSet ring;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            if (rows[row][column] == 'X')
                ring.insert({cx - 4 + column, cy - 4 + row});
    return ring;
}
