#pragma once

namespace platform::qt {

// Parts of Qt use 256-bit vector instructions and may return with the upper
// halves of the vector registers in use. Plain SSE code that runs next (the
// program's own parsing, rounding and pixel walking) then pays for every
// instruction, several times over. Called wherever control comes back from Qt
// to the program; does nothing on other processors.
// Pays for itself: redraw/drawTrackView/random is 1.15x to 1.2x slower without it.
void clearUpperVectorHalves();

} // namespace platform::qt
