#pragma once

#include "platform/picture.h"
#include "platform/pixel_routines.h"

#include <cstdint>
#include <windows.h>

namespace platform::win32 {

// The main window's picture: a top-down 32-bit DIB section selected into a
// memory DC, as large as the client area. The pixel routines write its bits
// directly, as 0xAARRGGBB words, which a BI_RGB DIB shows as they are.
//
// A pixel never drawn has no drawn mark (picture.h) and holds the window's
// background, so a plain copy shows the window as it should look, and a new
// background colour reaches exactly the pixels that were never drawn. GDI
// clears the alpha byte of whatever it draws, so text does not go through GDI
// on this DC (see text_renderer.cpp).
//
// The background is the colour that dialogs and controls fill their face
// with, the system's COLOR_BTNFACE, which the user may change while the
// program runs; this is the one place that reads it.
bool createPictureSurface(int width, int height);
void destroyPictureSurface();
PixelBuffer picturePixels();
// Null while there is no surface.
HDC pictureDeviceContext();

// The face colour may have changed: the pixels never drawn take it now.
void takeFaceColour();

// Paints `area` of the client area onto `dc`: the picture, whose pixels
// never drawn hold the background, and the background wherever the picture
// does not reach, so that no part of the window is ever left unpainted.
void paintPicture(HDC dc, const RECT& area);

} // namespace platform::win32
