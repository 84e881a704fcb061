#pragma once

// The main window's client area and its slider, in 1/96 inch: the backend
// scales them with the display's resolution. At 96 dots per inch the slider
// lies in the 30-pixel strip below the drawing area (trackview/drawing_area.h).
inline constexpr int kClientWidth = 800;
inline constexpr int kClientHeight = 530;
inline constexpr int kSliderLeft = 8;
inline constexpr int kSliderTop = 500;
inline constexpr int kSliderWidth = 600;
inline constexpr int kSliderHeight = 20;
inline constexpr int kSliderMaximum = 10000;
