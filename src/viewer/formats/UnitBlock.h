#pragma once
// UTF-16 text looked at eight code units at a time, where the processor has SSE2 (every
// x86-64 has it): which units of a block are a given one or at most a bound, as a mask with
// bit i for unit i. Elsewhere FOLIVANT_UNIT_BLOCK is not defined and the callers go unit by
// unit.

#if defined(__SSE2__)
#define FOLIVANT_UNIT_BLOCK 1
#include <emmintrin.h>

class UnitBlock {
public:
    static constexpr int kUnits = 8;
    static constexpr unsigned kAll = 0xFF;

    explicit UnitBlock(const char16_t* at) : units_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) {}

    unsigned Equal(char16_t unit) const {
        return Mask(_mm_cmpeq_epi16(units_, _mm_set1_epi16(static_cast<short>(unit))));
    }
    unsigned AtMost(char16_t bound) const {
        // Subtracted with saturation, a unit at most the bound comes out as 0.
        const __m128i above = _mm_subs_epu16(units_, _mm_set1_epi16(static_cast<short>(bound)));
        return Mask(_mm_cmpeq_epi16(above, _mm_setzero_si128()));
    }
    void StoreTo(char16_t* out) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units_); }

private:
    // A comparison's units (0 or 0xFFFF) packed into bytes, a bit each.
    static unsigned Mask(__m128i compared) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(compared, _mm_setzero_si128())));
    }

    __m128i units_;
};
#endif
