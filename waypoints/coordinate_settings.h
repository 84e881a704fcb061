#pragma once

// How a coordinate read from the table file becomes a drawing-surface pixel:
// (c + offset) x scale, for x with TrackOffsetX and for y with TrackOffsetY.
struct CoordinateSettings {
    float TrackOffsetX;
    float TrackOffsetY;
    float TrackScale;
};

// The viewer's settings; nothing changes them.
inline constexpr CoordinateSettings kViewerSettings{10.0f, 10.0f, 1.0f};
