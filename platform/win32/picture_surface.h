#pragma once

#include "platform/pixel_routines.h"

#include <windows.h>

namespace platform::win32 {

// The main window's picture: a top-down 32-bit DIB section selected into a
// memory DC. The pixel routines write its bits directly, as 0xAARRGGBB words,
// which a BI_RGB DIB shows as they are; GDI draws the text on the same DC.
bool createPictureSurface(int width, int height, std::uint32_t background);
void destroyPictureSurface();
PixelBuffer picturePixels();
// Null while there is no surface.
HDC pictureDeviceContext();

} // namespace platform::win32
