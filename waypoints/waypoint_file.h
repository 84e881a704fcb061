#pragma once

// The table file "Tabelle-Wegpunkte.txt" in the working directory, held
// exclusively from the open until the close.
bool openWaypointFile();
// Reads the open file to its end into waypointTable and sets lastIndex.
void loadWaypointTable();
void closeWaypointFile();
