#pragma once

#include <cstdint>

// Paints the whole picture anew: the white drawing area, the closed track
// through every waypoint and the train marker for the slider position.
void drawTrackView(std::int64_t position, std::int64_t maximum);
