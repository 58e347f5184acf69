// The operator password as it is kept: a salted libsodium Argon2id string, told apart from an old
// clear value by its "$argon2id$" prefix.
#pragma once

#include <cstdint>

#include "foundation/tstring.h"

bool IsPasswordHash(const TString& stored);
// An Argon2id string of `password` with a fresh salt (interactive limits); empty on failure.
TString HashPassword(const TString& password);
// The most an Argon2id string may ask of one check: 256 MiB and 4 passes (the till writes 64 MiB
// and 2). A file could ask for gigabytes and seconds per check otherwise.
inline constexpr uint64_t kMaxMemoryKiB = 256 * 1024;
inline constexpr uint64_t kMaxPasses = 4;
// Whether an Argon2id string is well formed (version 19, one lane) and its cost within the limits.
bool HasSaneCost(const TString& stored);
// A hashed `stored` is verified by libsodium, provided its cost is sane (otherwise it never
// matches); a clear one is compared byte for byte.
bool PasswordMatches(const TString& stored, const TString& typed);
