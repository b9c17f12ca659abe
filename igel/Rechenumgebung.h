#pragma once

// The floating-point environment the turtle computes in, whatever the caller set: rounding to
// nearest with ties to even, the x87 unit at its full 64-bit precision, no flush of tiny
// values to zero, no traps. An object of it sets that for its lifetime where the caller's
// differs and restores the caller's afterwards; where nothing differs it costs one read of a
// control register.
//   fesetround(FE_UPWARD); { Rechenumgebung r; t.vw(10); }  // the same pixels as by default

#include <cstdint>

#if !(defined(__x86_64__) || defined(__i386__))
#include <cfenv>
#endif

namespace igel {

class Rechenumgebung {
public:
#if defined(__x86_64__) || defined(__i386__)
    // The turtle computes in the x87 unit (extended precision, doubles stored from it), so its
    // control word is what matters, and reading it costs next to nothing. Where it differs
    // (fesetround changes it together with the SSE unit's), both units are set for the
    // lifetime and given back; the SSE unit's register alone is slow to read and not used.
    Rechenumgebung()
    {
        asm volatile("fnstcw %0" : "=m"(m_x87)::"memory");
        // Exceptions masked (bits 0-5), 64-bit precision (8-9 = 11), to nearest (10-11 = 00).
        if ((m_x87 & 0x0F3F) != 0x033F) {
            std::uint16_t const gewollt = std::uint16_t((m_x87 & ~0x0F3F) | 0x033F);
            asm volatile("fldcw %0" ::"m"(gewollt) : "memory");
            // SSE: exceptions masked (bits 7-12), to nearest (13-14), no flush to zero (15)
            // nor denormals as zero (6); the status flags (0-5) stay.
            m_sse = __builtin_ia32_stmxcsr();
            __builtin_ia32_ldmxcsr((m_sse & 0x3Fu) | 0x1F80u);
            m_gesetzt = true;
        }
    }
    ~Rechenumgebung()
    {
        if (m_gesetzt) {
            asm volatile("fldcw %0" ::"m"(m_x87) : "memory");
            __builtin_ia32_ldmxcsr(m_sse);
        }
    }

private:
    std::uint16_t m_x87 = 0;
    unsigned m_sse = 0;
    bool m_gesetzt = false;
#else
    Rechenumgebung()
        : m_rundung(std::fegetround())
    {
        if (m_rundung != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~Rechenumgebung()
    {
        if (m_rundung != FE_TONEAREST)
            std::fesetround(m_rundung);
    }

private:
    int m_rundung;
#endif

public:
    Rechenumgebung(Rechenumgebung const&) = delete;
    Rechenumgebung& operator=(Rechenumgebung const&) = delete;
};

}
