// The operator password as it is kept: a salted libsodium Argon2id string, told apart from an old
// clear value by its "$argon2id$" prefix.
#pragma once

#include "foundation/tstring.h"

bool IsPasswordHash(const TString& stored);
// An Argon2id string of `password` with a fresh salt (interactive limits); empty on failure.
TString HashPassword(const TString& password);
// A hashed `stored` is verified by libsodium; a clear one is compared byte for byte.
bool PasswordMatches(const TString& stored, const TString& typed);
