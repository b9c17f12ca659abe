#pragma once

// What the C library found the processor can do as the program started, where it tells
// (<sys/platform/x86.h>: x86-64 with glibc): ZARN_CPU_FEATURES is 1 there, and
// CPU_FEATURE_ACTIVE(SSSE3) and its kin ask. That is a load from the library's table; the
// compiler's own checks (target_clones, __builtin_cpu_supports) run cpuid again, which a virtual
// machine traps.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__GLIBC__)
#define ZARN_CPU_FEATURES 1
// The C library's header names C's boolean type, which clang's C++ does not know.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#else
#define ZARN_CPU_FEATURES 0
#endif
