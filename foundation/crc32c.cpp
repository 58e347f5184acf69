#include "foundation/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}
constexpr Tables kTables = MakeTables();

// The running CRC (not yet inverted) over `n` more bytes, eight a step.
uint32_t ByTable(uint32_t c, const unsigned char* p, std::size_t n) {
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t low = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
            kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][p[4]] ^
            kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; n > 0; --n, ++p) c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)

__attribute__((target("sse4.2"))) uint64_t Word(const unsigned char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

__attribute__((target("sse4.2"))) uint32_t ByInstruction(uint32_t c, const unsigned char* p,
                                                         std::size_t n) {
    uint64_t wide = c;
    for (; n >= 8; n -= 8, p += 8) wide = _mm_crc32_u64(wide, Word(p));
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
    for (; row + 4 <= rows; row += 4, p += 4 * static_cast<std::size_t>(width)) {
        const unsigned char* r[4] = {p, p + width, p + 2 * width, p + 3 * width};
        uint64_t c[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        for (std::size_t w = 0; w < words; ++w) {
            for (int k = 0; k < 4; ++k) c[k] = _mm_crc32_u64(c[k], Word(r[k] + 8 * w));
        }
        for (int k = 0; k < 4; ++k) {
            uint32_t narrow = static_cast<uint32_t>(c[k]);
            for (uint32_t b = static_cast<uint32_t>(words * 8); b < width; ++b)
                narrow = _mm_crc32_u8(narrow, r[k][b]);
            out[row + k] = ~narrow;
        }
    }
    for (; row < rows; ++row, p += width) out[row] = ~ByInstruction(0xFFFFFFFFu, p, width);
}

bool HasInstruction() {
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
    for (int i = 0; i < 4; ++i)
        crc |= static_cast<uint32_t>(static_cast<unsigned char>(from[i])) << (8 * i);
    return crc;
}
