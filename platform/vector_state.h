#pragma once

namespace platform {

// Parts of the toolkit use 256-bit vector instructions and may return with the
// upper halves of the vector registers in use. Plain SSE code that runs next
// (the loader, the track's rounding and line walking) then pays for every
// instruction, several times over. Called wherever control comes back from the
// toolkit to the program's own arithmetic; does nothing on other processors.
void clearUpperVectorState();

} // namespace platform
