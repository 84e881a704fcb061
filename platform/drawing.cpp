#include "platform/drawing.h"

#include "platform/line_walk.h"
#include "platform/picture.h"
#include "platform/vector_state.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <optional>

namespace platform {

namespace {

QImage* picture = nullptr;
QWidget* pictureWidget = nullptr;

bool contextOpen = false;
bool outlines = false;
PixelBuffer buffer{};
std::optional<QPainter> textPainter;

std::uint32_t toPixel(Colour colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

} // namespace

void setPicture(QImage* image, QWidget* shownBy) {
    picture = image;
    pictureWidget = shownBy;
}

bool openDrawingContext() {
    clearUpperVectorState();
    if (picture == nullptr || picture->isNull() || picture->depth() != 32)
        return false;
    buffer = {reinterpret_cast<std::uint32_t*>(picture->bits()), picture->width(),
              picture->height(), picture->bytesPerLine() / 4};
    contextOpen = true;
    outlines = false;
    return true;
}

void closeDrawingContext() {
    if (!contextOpen)
        return;
    textPainter.reset();
    contextOpen = false;
    // Synchronous, so the picture is on the screen before the caller pauses.
    if (pictureWidget != nullptr)
        pictureWidget->repaint();
    clearUpperVectorState();
}

void fillRectangle(int x, int y, int width, int height, Colour colour) {
    if (contextOpen && width > 0 && height > 0)
        fillPixels(buffer, x, y, std::int64_t{x} + width - 1, std::int64_t{y} + height - 1,
                   toPixel(colour));
}

void useOutlinesAndTransparentText() {
    if (contextOpen)
        outlines = true;
}

void drawLine(double x1, double y1, double x2, double y2, Colour colour) {
    if (contextOpen)
        walkLine(buffer, x1, y1, x2, y2, toPixel(colour));
}

void drawLine(int x1, int y1, int x2, int y2, Colour colour) {
    if (contextOpen)
        walkLine(buffer, x1, y1, x2, y2, toPixel(colour));
}

void drawCircleOutline(int cx, int cy, int radius, Colour colour) {
    if (contextOpen)
        walkCircle(buffer, cx, cy, radius, !outlines, toPixel(colour));
}

void drawRectangleOutline(int x, int y, int width, int height, Colour colour) {
    if (!contextOpen || width <= 0 || height <= 0)
        return;
    if (!outlines) {
        fillRectangle(x, y, width, height, colour);
        return;
    }
    std::int64_t right = std::int64_t{x} + width - 1;
    std::int64_t bottom = std::int64_t{y} + height - 1;
    std::uint32_t pixel = toPixel(colour);
    fillPixels(buffer, x, y, right, y, pixel);
    fillPixels(buffer, x, bottom, right, bottom, pixel);
    fillPixels(buffer, x, y, x, bottom, pixel);
    fillPixels(buffer, right, y, right, bottom, pixel);
}

void drawText(int x, int y, std::string_view text, Colour colour) {
    if (!contextOpen)
        return;
    if (!textPainter) {
        textPainter.emplace(picture);
        // The application's default font, unsmoothed so every glyph pixel takes
        // the colour outright like every other shape.
        QFont font = QGuiApplication::font();
        font.setStyleStrategy(QFont::NoAntialias);
        textPainter->setFont(font);
        textPainter->setBackground(Qt::white);
    }
    textPainter->setBackgroundMode(outlines ? Qt::TransparentMode : Qt::OpaqueMode);
    textPainter->setPen(QColor(colour.red, colour.green, colour.blue));
    int ascent = textPainter->fontMetrics().ascent();
    textPainter->drawText(QPoint(x, y + ascent),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace platform
