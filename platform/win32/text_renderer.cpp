#include "platform/win32/text_renderer.h"

#include "platform/win32/memory_bitmap.h"
#include "platform/win32/picture_surface.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <windows.h>

namespace platform::win32 {

namespace {

COLORREF colourOf(std::uint32_t pixel) {
    return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

// GDI draws with alpha 0, which on the picture marks a pixel never drawn (see
// picture.h). So the text goes onto a copy of the pixels under it,
// and the pixels that GDI set there come back as drawn ones. The copy's
// bitmap is kept for the next text: making one costs more than the text.
MemoryBitmap scratch;

// Room for width x height pixels, on a fresh DC with the default font.
bool reserveScratch(int width, int height) {
    const PixelBuffer& room = scratch.pixels();
    if (scratch && width <= room.width && height <= room.height)
        return true;
    scratch = MemoryBitmap(std::max(width, room.width), std::max(height, room.height));
    return static_cast<bool>(scratch);
}

void drawText(const PixelBuffer& picture, int x, int y, std::string_view text, std::uint32_t pixel,
              bool opaqueBackground) {
    // Only the window's own picture takes GDI's text. Its DC has the default
    // font, as the copy's DC has.
    HDC pictureDc = pictureDeviceContext();
    if (pictureDc == nullptr || picture.bits != picturePixels().bits)
        return;
    const std::wstring wide = widen(text);
    const int length = static_cast<int>(wide.size());
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!GetTextExtentPoint32W(pictureDc, wide.c_str(), length, &extent) ||
        !GetTextMetricsW(pictureDc, &metrics))
        return;
    // The character cell, and the overhang a synthesised face adds, where it
    // lies on the picture.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(
        std::min<long long>(picture.width, 0LL + x + extent.cx + metrics.tmOverhang));
    const int bottom = static_cast<int>(std::min<long long>(picture.height, 0LL + y + extent.cy));
    if (left >= right || top >= bottom || !reserveScratch(right - left, bottom - top))
        return;

    // The pixels under the cell, all marked as drawn: GDI clears the mark of
    // each pixel it sets.
    auto row = [&](int v) { return picture.bits + std::ptrdiff_t{v} * picture.stride; };
    for (int v = top; v < bottom; ++v)
        for (int u = left; u < right; ++u)
            scratch.row(v - top)[u - left] = row(v)[u] | kDrawnMark;

    HDC dc = scratch.dc();
    SetBkMode(dc, opaqueBackground ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, colourOf(pixel));
    // The default alignment (TA_TOP | TA_LEFT) puts the cell's top-left corner
    // at (x, y). No font is selected: the DC's own is the program's font.
    TextOutW(dc, x - left, y - top, wide.c_str(), length);
    // GDI may batch the call; its pixels must be there before they are read.
    GdiFlush();

    // A pixel that GDI set has lost its mark, or at least changed its colour.
    for (int v = top; v < bottom; ++v)
        for (int u = left; u < right; ++u) {
            const std::uint32_t drawn = scratch.row(v - top)[u - left];
            if (!isDrawn(drawn) || ((drawn ^ row(v)[u]) & ~kDrawnMark) != 0)
                row(v)[u] = drawn | kDrawnMark;
        }
}

} // namespace

TextRenderer textRenderer() {
    // GDI keeps nothing open between texts: each flushes.
    return {drawText, nullptr};
}

} // namespace platform::win32
