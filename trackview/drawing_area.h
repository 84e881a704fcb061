#pragma once

// The drawing area: the rectangle at the client area's origin that every
// picture clears, in device pixels, whatever the display's resolution.
inline constexpr int kDrawingWidth = 800;
inline constexpr int kDrawingHeight = 500;
