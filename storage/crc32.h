// CRC-32 (the polynomial of zip and PNG), eight bytes a step: a record of the journal or the log
// can hold a whole table, and its check must not cost more than writing it.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const char* data, std::size_t n);
