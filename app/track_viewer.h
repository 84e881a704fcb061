#pragma once

// One whole run of the viewer, from the settings to the closed table file.
// Returns the exit code, which is 0 on every path.
int runTrackViewer();

// One step of the run's drawing: the picture for the slider position, and the
// slider's description saying where the train now stands, where that changed.
void showTrain(int position, int maximum);
