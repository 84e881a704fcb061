#pragma once

#include "trackview/train_position.h"

#include <cstdint>

// The red train marker at the train's position: circle, leader line, label
// box and the labels "Zug 1" and "65km/h". Needs at least one waypoint.
// Returns where the train stands, from the same computation as the marker.
TrainLocation drawTrainMarker(std::int64_t position, std::int64_t maximum);
