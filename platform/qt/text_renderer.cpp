#include "platform/qt/text_renderer.h"

#include "platform/qt/avx_transition.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <optional>

namespace platform::qt {

namespace {

// The picture seen as an image, kept while the picture stays the same, and a
// painter on it from the first text of a drawing context until the context
// closes.
std::optional<QImage> image;
std::optional<QPainter> painter;

const QFont& textFont() {
    static const QFont font = [] {
        QFont unsmoothed = QGuiApplication::font();
        unsmoothed.setStyleStrategy(QFont::NoAntialias);
        return unsmoothed;
    }();
    return font;
}

void beginText(const PixelBuffer& picture) {
    const auto* bits = reinterpret_cast<const uchar*>(picture.bits);
    if (!image || image->constBits() != bits || image->width() != picture.width ||
        image->height() != picture.height || image->bytesPerLine() != picture.stride * 4)
        image.emplace(reinterpret_cast<uchar*>(picture.bits), picture.width, picture.height,
                      static_cast<qsizetype>(picture.stride * 4),
                      QImage::Format_ARGB32_Premultiplied);
    painter.emplace(&*image);
    painter->setFont(textFont());
    painter->setBackground(Qt::white);
}

void drawText(const PixelBuffer& picture, int x, int y, std::string_view text, std::uint32_t pixel,
              bool opaqueBackground) {
    if (!painter)
        beginText(picture);
    painter->setBackgroundMode(opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter->setPen(QColor::fromRgb(pixel));
    // QPainter places text by its baseline; the cell's top lies one ascent above.
    painter->drawText(QPoint(x, y + painter->fontMetrics().ascent()),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    clearUpperVectorHalves();
}

void finishText() {
    painter.reset();
}

} // namespace

TextRenderer textRenderer() {
    // The font's first use finds it through fontconfig and loads it: done
    // here, at start, before any window is up. In the first picture it kept
    // the program from answering a screen reader that asked about the slider,
    // which had the focus by then, until the reader gave up (under load the
    // first picture took 165-718 ms, 37-98 ms with the font loaded here).
    QImage scratch(16, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter warmUp(&scratch);
    warmUp.setFont(textFont());
    warmUp.drawText(QPoint(0, warmUp.fontMetrics().ascent()), QStringLiteral("0"));
    warmUp.end();
    clearUpperVectorHalves();
    return {drawText, finishText};
}

} // namespace platform::qt
