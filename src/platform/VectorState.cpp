// VZEROUPPER where the processor knows it. The instruction is emitted in a function of its own
// built for AVX, and only called after the processor has said it has AVX, so that the program
// still runs on processors without it.
#include "platform/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// The registers it clears are all caller-saved, so the caller holds nothing in them here.
__attribute__((target("avx"), noinline)) void ZeroUpper() {
    _mm256_zeroupper();
}

bool HasAvx() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    return has;
}

} // namespace

void ReleaseUpperVectorState() {
    if (HasAvx()) ZeroUpper();
}

#else

void ReleaseUpperVectorState() {}

#endif
