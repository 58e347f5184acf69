#include "foundation/crc32c.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(std::size_t count, uint32_t seed) {
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// The published check values of CRC-32C (RFC 3720, B.4), whichever way it is worked out.
TEST(Crc32c, KnownValues) {
    std::string counting(32, '\0');
    for (int i = 0; i < 32; ++i) counting[i] = static_cast<char>(i);
    struct Case {
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"123456789", 0xE3069283u},
        {std::string(32, '\0'), 0x8A9136AAu},
        {std::string(32, '\xFF'), 0x62A8AB43u},
        {counting, 0x46DD794Eu},
        {"", 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32c(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes.size();
        EXPECT_EQ(Crc32cByTable(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes.size();
    }
}

// The processor's instruction and the table agree on every length and alignment, and so do the
// rows worked side by side with each row alone, for the store's row widths and odd ones.
TEST(Crc32c, EveryWayGivesTheSameChecksum) {
    const std::string data = Bytes(4096, 7);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t count = 0; count + start <= 600; ++count) {
            ASSERT_EQ(Crc32c(data.data() + start, count), Crc32cByTable(data.data() + start, count))
                << start << " " << count;
        }
    }
    for (uint32_t width : {1u, 7u, 8u, 126u, 144u, 288u}) {
        for (std::size_t rows : {0u, 1u, 3u, 4u, 5u, 9u}) {
            std::vector<uint32_t> out(rows + 1, 0xDEADBEEFu);
            Crc32cRows(data.data() + 3, width, rows, out.data());
            for (std::size_t r = 0; r < rows; ++r)
                EXPECT_EQ(out[r], Crc32cByTable(data.data() + 3 + r * width, width))
                    << width << " " << r;
            EXPECT_EQ(out[rows], 0xDEADBEEFu);  // nothing past the rows
        }
    }
}

TEST(Crc32c, FourBytesLeastSignificantFirst) {
    char bytes[4];
    PutCrc32c(bytes, 0xE3069283u);
    EXPECT_EQ(std::string(bytes, 4), "\x83\x92\x06\xE3");
    EXPECT_EQ(GetCrc32c(bytes), 0xE3069283u);
}

}  // namespace
