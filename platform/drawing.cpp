#include "platform/drawing.h"

#include "platform/picture.h"
#include "platform/pixel_routines.h"

namespace platform {

namespace {

// The drawing context: open or not, the picture it opened on, and whether the
// switch to outlines and transparent text has been made.
bool contextOpen = false;
PixelBuffer picture{};
bool outlines = false;

} // namespace

bool openDrawingContext() {
    picture = currentPicture();
    if (picture.bits == nullptr || picture.width <= 0 || picture.height <= 0)
        return false;
    contextOpen = true;
    outlines = false;
    return true;
}

void closeDrawingContext() {
    if (!contextOpen)
        return;
    if (const TextRenderer& text = currentTextRenderer(); text.finish != nullptr)
        text.finish();
    contextOpen = false;
    showCurrentPicture();
}

void fillRectangle(int x, int y, int width, int height, Colour colour) {
    if (contextOpen && width > 0 && height > 0)
        fillPixels(picture, x, y, std::int64_t{x} + width - 1, std::int64_t{y} + height - 1,
                   pixelOf(colour));
}

void useOutlinesAndTransparentText() {
    if (contextOpen)
        outlines = true;
}

void drawLine(double x1, double y1, double x2, double y2, Colour colour) {
    if (contextOpen)
        walkLine(picture, x1, y1, x2, y2, pixelOf(colour));
}

void drawLine(int x1, int y1, int x2, int y2, Colour colour) {
    if (contextOpen)
        walkLine(picture, x1, y1, x2, y2, pixelOf(colour));
}

void drawCircleOutline(int cx, int cy, int radius, Colour colour) {
    if (contextOpen)
        walkCircle(picture, cx, cy, radius, !outlines, pixelOf(colour));
}

void drawRectangleOutline(int x, int y, int width, int height, Colour colour) {
    if (!contextOpen || width <= 0 || height <= 0)
        return;
    if (!outlines) {
        fillRectangle(x, y, width, height, colour);
        return;
    }
    const std::int64_t right = std::int64_t{x} + width - 1;
    const std::int64_t bottom = std::int64_t{y} + height - 1;
    const std::uint32_t pixel = pixelOf(colour);
    fillPixels(picture, x, y, right, y, pixel);
    fillPixels(picture, x, bottom, right, bottom, pixel);
    fillPixels(picture, x, y, x, bottom, pixel);
    fillPixels(picture, right, y, right, bottom, pixel);
}

void drawText(int x, int y, std::string_view text, Colour colour) {
    if (const TextRenderer& renderer = currentTextRenderer();
        contextOpen && renderer.draw != nullptr)
        renderer.draw(picture, x, y, text, pixelOf(colour), !outlines);
}

} // namespace platform
