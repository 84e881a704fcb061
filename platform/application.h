#pragma once

namespace platform {

// Brings up the windowing toolkit for this process and reads the display
// resolution once: the program reads no command line, and the toolkit does
// not scale the window by itself, since the program converts its geometry
// with the resolution on its own. The desktop knows the program by
// `programName`, which must live as long as the program.
void startPlatform(const char* programName);
// Takes down every window and the toolkit; the process ends next.
void endPlatform();

} // namespace platform
