#pragma once

#include "trackview/train_position.h"

#include <cstdint>
#include <optional>

// Paints the whole picture anew: the white drawing area, the closed track
// through every waypoint and the train marker for the slider position.
// Returns where the train was drawn; nothing where the table holds no
// waypoint or there is no picture to draw on.
std::optional<TrainLocation> drawTrackView(std::int64_t position, std::int64_t maximum);
