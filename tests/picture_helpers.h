#pragma once

#include "platform/picture.h"

#include <QImage>
#include <set>
#include <utility>

// A picture for the drawing tests: the client area at 96 dpi, filled with a
// grey that no drawing uses, so every drawn pixel stands out.
inline constexpr QRgb kUntouched = 0xff123456;

struct Picture {
    explicit Picture(int width = 800, int height = 530)
        : image(width, height, QImage::Format_RGB32) {
        image.fill(kUntouched);
        platform::setPicture(&image);
        current() = &image;
    }
    // A picture made while another is in use hands the drawing back to it.
    ~Picture() {
        current() = previous;
        platform::setPicture(previous);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    QImage image;

  private:
    static QImage*& current() {
        static QImage* picture = nullptr;
        return picture;
    }
    QImage* previous = current();
};

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet pixelsOf(const QImage& image, QRgb colour) {
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                pixels.insert({x, y});
    return pixels;
}

inline PixelSet shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet moved;
    for (auto [x, y] : pixels)
        moved.insert({x + dx, y + dy});
    return moved;
}

inline PixelSet within(const PixelSet& pixels, int width, int height) {
    PixelSet inside;
    for (auto [x, y] : pixels)
        if (x >= 0 && y >= 0 && x < width && y < height)
            inside.insert({x, y});
    return inside;
}

inline constexpr QRgb kWhitePixel = 0xffffffff;
inline constexpr QRgb kBlackPixel = 0xff000000;
inline constexpr QRgb kRedPixel = 0xffff0000;
