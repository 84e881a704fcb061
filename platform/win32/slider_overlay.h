#pragma once

#include <windows.h>

namespace platform::win32 {

// The trackbar is a child window, which Windows always shows above its
// parent's drawing, so it paints the picture's drawn pixels over itself:
// lines beyond the drawing area cover it as they cover the rest of the strip,
// and its thumb still takes clicks and keys.

// From now on `slider`, a trackbar on the main window, paints itself so, until
// it is destroyed.
void overlayPictureOnSlider(HWND slider);

// After the picture was put on the screen: the slider paints itself again,
// now, if the pixels drawn where it lies have changed since it last did,
// since that costs more than the rest of the window.
void showPictureOnSlider(HWND slider);

} // namespace platform::win32
