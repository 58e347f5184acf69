#include "app/password_hash.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr const char* kPrefix = "$argon2id$";

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

bool IsPasswordHash(const TString& stored) {
    return std::strncmp(stored.CStr(), kPrefix, std::strlen(kPrefix)) == 0;
}

TString HashPassword(const TString& password) {
    if (!SodiumReady()) return TString();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.CStr(), password.Length(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return TString();
    }
    return TString(hash);
}

bool PasswordMatches(const TString& stored, const TString& typed) {
    if (IsPasswordHash(stored)) {
        return SodiumReady() &&
               crypto_pwhash_str_verify(stored.CStr(), typed.CStr(), typed.Length()) == 0;
    }
    return stored.Length() == typed.Length() &&
           sodium_memcmp(stored.CStr(), typed.CStr(), stored.Length()) == 0;
}
