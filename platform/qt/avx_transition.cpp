#include "platform/qt/avx_transition.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace platform::qt {

namespace {

__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

// Static initialisers may run before the compiler's own processor detection.
const bool processorHasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

} // namespace

void clearUpperVectorHalves() {
    if (processorHasAvx)
        zeroUpper();
}

} // namespace platform::qt

#else

namespace platform::qt {
void clearUpperVectorHalves() {}
} // namespace platform::qt

#endif
