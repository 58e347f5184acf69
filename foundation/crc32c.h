// CRC-32C (Castagnoli, the polynomial 0x1EDC6F41 reflected; the CRC of iSCSI and ext4's metadata):
// the checksum of the store's rows and of the settings file. The processor's own instruction
// does it (SSE4.2's crc32, eight bytes a step) when it has one, which is asked once at run time;
// a table eight bytes a step does it otherwise. Both give the same values.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32C of `count` bytes at `data` ("123456789" gives 0xE3069283).
uint32_t Crc32c(const void* data, std::size_t count);
// The CRC-32C of each of `rows` rows of `width` bytes lying back to back at `data`, into `out`.
// Several rows are worked at once, so that a table of short rows is checked as fast as one long
// run of bytes.
void Crc32cRows(const char* data, uint32_t width, std::size_t rows, uint32_t* out);

// The table-driven one, whatever the processor: what Crc32c falls back on.
uint32_t Crc32cByTable(const void* data, std::size_t count);
// Whether Crc32c uses the processor's instruction.
bool Crc32cInHardware();

// The checksum as four bytes, least significant first (the files' byte order), and back.
void PutCrc32c(char* to, uint32_t crc);
uint32_t GetCrc32c(const char* from);
