#pragma once

#include "trackview/train_position.h"

#include <cstdint>
#include <optional>
#include <string>

// Where the train stands, in words, for assistive technology: "Zug 1 an
// Wegpunkt n von N" or "Zug 1 zwischen Wegpunkt n und n+1 von N", the
// waypoints counted from 1 like the lines of the table file and N being
// lastIndex + 1; "Keine Wegpunkte" where the table holds no waypoint.
std::string describeTrain(const std::optional<TrainLocation>& train, std::uint16_t lastIndex);
