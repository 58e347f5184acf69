/*
 * Computes a CRC-32 in one call, starting from all ones and inverting the result.
 */
#include "storage/crc32.h"

#include "foundation/crc_slicing.h"

uint32_t Crc32(const char* data, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    return SlicingCrc<0xEDB88320u>::Update(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu;
}
