#include "platform/win32/slider_overlay.h"

#include "platform/picture.h"
#include "platform/win32/memory_bitmap.h"
#include "platform/win32/picture_surface.h"

#include <cstdint>
#include <vector>
// The common controls need the types above.
#include <commctrl.h>

namespace platform::win32 {

namespace {

// What the slider showed of the picture when it last painted itself, and
// where it paints itself first, off the screen, so that the thumb never shows
// without the picture. Both go when the slider goes.
struct Overlay {
    std::vector<std::uint32_t> shown;
    MemoryBitmap image;
};
Overlay overlay;

// The slider's client area on the picture, which covers its parent's.
RECT sliderOnPicture(HWND slider) {
    RECT bounds{};
    GetClientRect(slider, &bounds);
    MapWindowPoints(slider, GetParent(slider), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// The pixels drawn on the picture where the slider lies, row by row, and 0
// where nothing was drawn.
std::vector<std::uint32_t> drawnOverSlider(const RECT& bounds) {
    const PixelBuffer picture = picturePixels();
    std::vector<std::uint32_t> drawn;
    drawn.reserve(static_cast<std::size_t>(bounds.right - bounds.left) *
                  static_cast<std::size_t>(bounds.bottom - bounds.top));
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            const std::uint32_t pixel =
                inside ? picture.bits[std::ptrdiff_t{y} * picture.stride + x] : 0;
            drawn.push_back(isDrawn(pixel) ? pixel : 0);
        }
    return drawn;
}

// The slider as the control paints itself, and over it the pixels of the
// picture that were drawn where it lies.
void paintSlider(HWND slider, HDC dc, const RECT& area) {
    const RECT bounds = sliderOnPicture(slider);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    MemoryBitmap& image = overlay.image;
    if (image.pixels().width != width || image.pixels().height != height)
        image = MemoryBitmap(width, height);
    if (!image) {
        DefSubclassProc(slider, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        return;
    }
    // What lies under the control, for the parts that it leaves to its parent.
    SetViewportOrgEx(image.dc(), -bounds.left, -bounds.top, nullptr);
    paintPicture(image.dc(), bounds);
    SetViewportOrgEx(image.dc(), 0, 0, nullptr);
    DefSubclassProc(slider, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.dc()), PRF_CLIENT);
    GdiFlush();

    overlay.shown = drawnOverSlider(bounds);
    const std::uint32_t* drawn = overlay.shown.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < width; ++x, ++drawn)
            if (*drawn != 0)
                row[x] = *drawn;
    }
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, image.dc(),
           area.left, area.top, SRCCOPY);
}

LRESULT CALLBACK handleSliderMessage(HWND slider, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR) {
    switch (message) {
    case WM_ERASEBKGND:
        // The paint below covers every pixel.
        return 1;
    case WM_PAINT: {
        if (wParam != 0)
            break;
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(slider, &paint);
        paintSlider(slider, dc, paint.rcPaint);
        EndPaint(slider, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(slider, handleSliderMessage, id);
        overlay = Overlay{};
        break;
    default:
        break;
    }
    return DefSubclassProc(slider, message, wParam, lParam);
}

} // namespace

void overlayPictureOnSlider(HWND slider) {
    SetWindowSubclass(slider, handleSliderMessage, 0, 0);
}

void showPictureOnSlider(HWND slider) {
    if (drawnOverSlider(sliderOnPicture(slider)) != overlay.shown)
        RedrawWindow(slider, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

} // namespace platform::win32
