/*
 * Computes CRC-32C over one run of bytes or over many rows of equal width, and stores the result
 * as four bytes. Crc32c and Crc32cRows ask HasInstruction on each call and go either to the SSE4.2
 * code or to the table. The inner helpers carry the running value; their callers start it at all
 * ones and invert it at the end, so an empty run gives 0.
 */
#include "foundation/crc32c.h"

#include <cstring>

#include "foundation/crc_slicing.h"

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

// The running CRC (not yet inverted) over `n` more bytes, eight a step.
uint32_t ByTable(uint32_t c, const unsigned char* p, std::size_t n) {
    return SlicingCrc<0x82F63B78u>::Update(c, p, n);
}

#if defined(__x86_64__)

// memcpy lets the eight bytes start at any address, as rows of odd width make them do.
__attribute__((target("sse4.2"))) uint64_t Word(const unsigned char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The target attribute lets the intrinsics compile in a build that does not assume SSE4.2, so this
// may run only after HasInstruction has said yes.
__attribute__((target("sse4.2"))) uint32_t ByInstruction(uint32_t c, const unsigned char* p,
                                                         std::size_t n) {
    uint64_t wide = c;
    for (; n >= 8; n -= 8, p += 8) wide = _mm_crc32_u64(wide, Word(p));
    // The instruction leaves its 32-bit result in the low half, so the narrowing loses nothing.
    c = static_cast<uint32_t>(wide);
    for (; n > 0; --n, ++p) c = _mm_crc32_u8(c, *p);
    return c;
}

// Four rows at a time: the instruction takes three cycles before its result can go on, but a new
// one can start every cycle, so four chains side by side keep it busy where one row would wait.
__attribute__((target("sse4.2"))) void RowsByInstruction(const char* data, uint32_t width,
                                                         std::size_t rows, uint32_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const std::size_t words = width / 8;
    std::size_t row = 0;
    // With 10 rows this loop does two groups of four and the single-row loop below does the last
    // two.
    for (; row + 4 <= rows; row += 4, p += 4 * static_cast<std::size_t>(width)) {
        const unsigned char* r[4] = {p, p + width, p + 2 * width, p + 3 * width};
        uint64_t c[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        for (std::size_t w = 0; w < words; ++w) {
            for (int k = 0; k < 4; ++k) c[k] = _mm_crc32_u64(c[k], Word(r[k] + 8 * w));
        }
        for (int k = 0; k < 4; ++k) {
            uint32_t narrow = static_cast<uint32_t>(c[k]);
            // The bytes past the last full word go one at a time: at width 20, words is 2 and b
            // runs from 16 to 19.
            for (uint32_t b = static_cast<uint32_t>(words * 8); b < width; ++b)
                narrow = _mm_crc32_u8(narrow, r[k][b]);
            out[row + k] = ~narrow;
        }
    }
    for (; row < rows; ++row, p += width) out[row] = ~ByInstruction(0xFFFFFFFFu, p, width);
}

bool HasInstruction() {
    // The static asks the processor on the first call only; later calls read the stored answer.
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}

#else

bool HasInstruction() {
    return false;
}

#endif

}  // namespace

uint32_t Crc32cByTable(const void* data, std::size_t count) {
    return ~ByTable(0xFFFFFFFFu, static_cast<const unsigned char*>(data), count);
}

bool Crc32cInHardware() {
    return HasInstruction();
}

uint32_t Crc32c(const void* data, std::size_t count) {
#if defined(__x86_64__)
    if (HasInstruction())
        return ~ByInstruction(0xFFFFFFFFu, static_cast<const unsigned char*>(data), count);
#endif
    return Crc32cByTable(data, count);
}

void Crc32cRows(const char* data, uint32_t width, std::size_t rows, uint32_t* out) {
#if defined(__x86_64__)
    if (HasInstruction()) return RowsByInstruction(data, width, rows, out);
#endif
    for (std::size_t row = 0; row < rows; ++row, data += width)
        out[row] = Crc32cByTable(data, width);
}

void PutCrc32c(char* to, uint32_t crc) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

uint32_t GetCrc32c(const char* from) {
    uint32_t crc = 0;
    // The step through unsigned char matters: where char is signed, a byte such as 0x92 would
    // otherwise widen with ones above it and spoil the higher bytes.
    for (int i = 0; i < 4; ++i)
        crc |= static_cast<uint32_t>(static_cast<unsigned char>(from[i])) << (8 * i);
    return crc;
}
