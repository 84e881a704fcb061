#include "platform/picture.h"

namespace platform {

namespace {

// What setPicture and setTextRenderer were given.
PixelBuffer picture{};
void (*showPicture)() = nullptr;
TextRenderer textRenderer{};

} // namespace

void setTextRenderer(const TextRenderer& renderer) {
    textRenderer = renderer;
}

void setPicture(const PixelBuffer& buffer, void (*show)()) {
    picture = buffer;
    showPicture = show;
}

void removePicture() {
    setPicture(PixelBuffer{});
}

const PixelBuffer& currentPicture() {
    return picture;
}

void showCurrentPicture() {
    if (showPicture != nullptr)
        showPicture();
}

const TextRenderer& currentTextRenderer() {
    return textRenderer;
}

} // namespace platform
