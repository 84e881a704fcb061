#pragma once

// One whole run of the viewer, from the settings to the closed table file.
// Returns the exit code, which is 0 on every path.
int runTrackViewer();
