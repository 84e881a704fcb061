#pragma once

namespace platform {

// Geometry is given in 1/96 inch and converted with the display resolution.

// The one top-level window: fixed client size, close button only, centred on
// the primary screen, shown and active with its client area cleared when this
// returns. A close request posts an event and leaves the window on the screen.
// Its picture (see picture.h) covers the whole client area, above the slider.
void createMainWindow(const char* title, int clientWidth, int clientHeight);
// A horizontal slider in the main window, thumb at `minimum`.
void createSlider(int left, int top, int width, int height, int minimum, int maximum);
int sliderPosition();
int sliderMaximum();
// Removes the window and its picture.
void destroyMainWindow();

} // namespace platform
