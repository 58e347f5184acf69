/*
 * Makes and checks the stored form of the operator password with libsodium. PasswordMatches picks
 * the way by prefix: a hash string first has its cost fields parsed by HasSaneCost and only then
 * reaches the costly verification, while any other value is compared directly. Each libsodium
 * hashing call is preceded by SodiumReady.
 */
#include "app/password_hash.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr const char* kPrefix = "$argon2id$";

bool SodiumReady() {
    // The static runs sodium_init once; its result 1 means already initialised and counts as
    // ready.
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

namespace {

// Reads the decimal number after `key` at `p`; false when there is none or it is too long.
bool ReadCost(const char*& p, const char* key, uint64_t& value) {
    std::size_t n = std::strlen(key);
    if (std::strncmp(p, key, n) != 0) return false;
    p += n;
    value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Ten digits at most keep the value far below the uint64_t limit, so it cannot wrap round
        // to a small cost.
        if (++digits > 10) return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    return digits > 0;
}

}  // namespace

bool HasSaneCost(const TString& stored) {
    const char* p = stored.CStr();
    if (std::strncmp(p, kPrefix, std::strlen(kPrefix)) != 0) return false;
    p += std::strlen(kPrefix);
    // The fields must come in this order: "v=19$m=65536,t=2,p=1$" gives memory 65536 KiB (64 MiB),
    // 2 passes and 1 lane, and passes.
    uint64_t version = 0, memory = 0, passes = 0, lanes = 0;
    if (!ReadCost(p, "v=", version) || !ReadCost(p, "$m=", memory) || !ReadCost(p, ",t=", passes) ||
        !ReadCost(p, ",p=", lanes) || *p != '$')
        return false;
    return version == 19 && memory >= 8 && memory <= kMaxMemoryKiB && passes >= 1 &&
           passes <= kMaxPasses && lanes == 1;
}

bool PasswordMatches(const TString& stored, const TString& typed) {
    if (IsPasswordHash(stored)) {
        // libsodium reads a full string buffer and runs whatever cost the string asks for.
        if (!HasSaneCost(stored) || stored.Length() >= crypto_pwhash_STRBYTES) return false;
        // Zero-filled, and the length test above leaves room for at least one closing zero after
        // the copy.
        char text[crypto_pwhash_STRBYTES] = {};
        std::memcpy(text, stored.CStr(), stored.Length());
        return SodiumReady() && crypto_pwhash_str_verify(text, typed.CStr(), typed.Length()) == 0;
    }
    // Lengths are compared first so that both buffers hold the bytes read; sodium_memcmp takes the
    // same time wherever they differ.
    return stored.Length() == typed.Length() &&
           sodium_memcmp(stored.CStr(), typed.CStr(), stored.Length()) == 0;
}
