#pragma once

#include <QtGlobal>

#include <cstring>

// Four float lanes through the compiler's generic vectors (SSE on x86-64, NEON
// on ARM, plain code elsewhere), for the per-sample loops of the capture path:
// at -O2 the compiler does not vectorise loops whose length it cannot see.
namespace Lanes {

using F4 = float __attribute__((vector_size(16)));
using U4 = quint32 __attribute__((vector_size(16)));

inline F4 load(const float *p)
{
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float *p, F4 v) { std::memcpy(p, &v, sizeof v); }

inline float sum(F4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

} // namespace Lanes
