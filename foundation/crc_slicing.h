// A reflected CRC worked eight bytes a step, through eight tables made at compile time for the
// polynomial (reflected) `kPolynomial`: the store's CRC-32 and the rows' CRC-32C both use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <uint32_t kPolynomial>
class SlicingCrc {
  public:
    // The running CRC `c` (not inverted) over `n` more bytes at `p`.
    static uint32_t Update(uint32_t c, const unsigned char* p, std::size_t n) {
        for (; n >= 8; n -= 8, p += 8) {
            uint32_t low = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
            c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
                kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][p[4]] ^
                kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        }
        for (; n > 0; --n, ++p) c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
        return c;
    }

  private:
    using Tables = std::array<std::array<uint32_t, 256>, 8>;
    static constexpr Tables Make() {
        Tables t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
        }
        return t;
    }
    static constexpr Tables kTables = Make();
};
