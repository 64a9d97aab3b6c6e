// The vector instructions the block scans may use in this build, and the
// attributes that let one function use more than the build's baseline; the
// scans choose among them at run time (simd_level.h).
#pragma once

// For the loops that each form's function takes in whole, compiled for its
// instructions.
// The lambda form goes after a lambda's parameters: a block form's lambda
// for each line is called from the loop of each line-end form.
#if defined(__GNUC__) || defined(__clang__)
#define QUILLET_ALWAYS_INLINE __attribute__((always_inline)) inline
#define QUILLET_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#else
#define QUILLET_ALWAYS_INLINE inline
#define QUILLET_ALWAYS_INLINE_LAMBDA
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLET_AVX2 1
#define QUILLET_AVX2_TARGET __attribute__((target("avx2,popcnt,bmi")))
#define QUILLET_AVX512 1
#define QUILLET_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")))
#endif
