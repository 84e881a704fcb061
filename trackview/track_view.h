#pragma once

#include "trackview/train_position.h"

#include <cstdint>
#include <optional>

// Paints the whole picture anew: the white drawing area, the closed track
// through every waypoint and the train marker where `train` stands (no train:
// the table holds no waypoint, and the drawing area stays empty). Draws
// nothing where there is no picture to draw on.
void drawTrackView(const std::optional<TrainLocation>& train);
// The same for the train at a slider position out of `maximum`.
void drawTrackView(std::int64_t position, std::int64_t maximum);
