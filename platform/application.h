#pragma once

namespace platform {

// Brings up the windowing toolkit for this process: the program reads no
// command line, and the toolkit does not scale the window by itself, since the
// program converts its geometry with the display resolution on its own.
void startPlatform();
void endPlatform();

// The primary screen's resolution, read once at start-up.
double dotsPerInchX();
double dotsPerInchY();

} // namespace platform
