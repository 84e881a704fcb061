#pragma once

#include "trackview/train_position.h"

// The red train marker at the train's position: circle, leader line, label
// box and the labels "Zug 1" and "65km/h", where `train` stands.
void drawTrainMarker(const TrainLocation& train);
