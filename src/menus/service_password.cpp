/*
 * Derives a key from typed digits, compares it with a stored one, and converts the stored form to
 * and from a 64-byte record. Encoding and decoding share one set of offsets and one check
 * function, so they have to change together. Checking a password repeats the derivation with the
 * stored salt and count; the digits are never recovered from the record.
 */
#include "menus/service_password.h"

#include <algorithm>

#include "crypto/sha256.h"

namespace m47 {

namespace {

constexpr std::uint8_t RECORD_TAG[4] = {'S', 'V', 'P', 'W'};
constexpr std::uint8_t RECORD_VERSION = 1;
constexpr std::uint8_t ALGORITHM_PBKDF2_HMAC_SHA256 = 1;
constexpr std::size_t ITERATIONS_AT = 8;
constexpr std::size_t SALT_AT = 12;
constexpr std::size_t KEY_AT = SALT_AT + SERVICE_PASSWORD_SALT_SIZE;
constexpr std::size_t CHECK_AT = KEY_AT + SERVICE_PASSWORD_KEY_SIZE;
constexpr std::size_t CHECK_SIZE = 4;
// 12 + 16 + 32 + 4 = 64; a changed field size stops the build here.
static_assert(CHECK_AT + CHECK_SIZE == SERVICE_PASSWORD_RECORD_SIZE);

// Covers bytes 0 to 59 only, since the check cannot include itself. When encoding, it must run
// after all other fields are filled in.
Sha256_Digest Check_Of(std::span<const std::uint8_t, SERVICE_PASSWORD_RECORD_SIZE> bytes) {
    return Sha256_Of(bytes.first(CHECK_AT));
}

}  // namespace

Service_Password_Record Encode_Service_Password(const Service_Password_Hash& hash) {
    // Starting from zeros also sets bytes 6 and 7, which decoding requires to be 0.
    Service_Password_Record r{};
    std::copy(std::begin(RECORD_TAG), std::end(RECORD_TAG), r.begin());
    r[4] = RECORD_VERSION;
    r[5] = ALGORITHM_PBKDF2_HMAC_SHA256;
    // Lowest byte first, whatever the machine's own order: 100000 is 0x000186A0 and is written as
    // A0 86 01 00.
    for (std::size_t i = 0; i < 4; ++i) r[ITERATIONS_AT + i] = static_cast<std::uint8_t>(hash.iterations >> (8 * i));
    std::copy(hash.salt.begin(), hash.salt.end(), r.begin() + SALT_AT);
    std::copy(hash.key.begin(), hash.key.end(), r.begin() + KEY_AT);
    const Sha256_Digest check = Check_Of(r);
    std::copy_n(check.begin(), CHECK_SIZE, r.begin() + CHECK_AT);
    return r;
}

bool Decode_Service_Password(std::span<const std::uint8_t, SERVICE_PASSWORD_RECORD_SIZE> r,
                             Service_Password_Hash& out) {
    if (!std::equal(std::begin(RECORD_TAG), std::end(RECORD_TAG), r.begin())) return false;
    if (r[4] != RECORD_VERSION || r[5] != ALGORITHM_PBKDF2_HMAC_SHA256 || r[6] != 0 || r[7] != 0) return false;
    std::uint32_t iterations = 0;
    for (std::size_t i = 0; i < 4; ++i) iterations |= std::uint32_t{r[ITERATIONS_AT + i]} << (8 * i);
    if (iterations < 1 || iterations > SERVICE_PASSWORD_MAX_ITERATIONS) return false;
    const Sha256_Digest check = Check_Of(r);
    if (!std::equal(check.begin(), check.begin() + CHECK_SIZE, r.begin() + CHECK_AT)) return false;
    // All tests have passed by now, so a rejected record never leaves out half filled.
    out.iterations = iterations;
    std::copy_n(r.begin() + SALT_AT, SERVICE_PASSWORD_SALT_SIZE, out.salt.begin());
    std::copy_n(r.begin() + KEY_AT, SERVICE_PASSWORD_KEY_SIZE, out.key.begin());
    return true;
}

bool Is_Service_Password_Text(std::string_view digits) {
    return digits.size() == SERVICE_PASSWORD_DIGITS &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Service_Password_Hash Hash_Service_Password(std::string_view digits,
                                            std::span<const std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt,
                                            std::uint32_t iterations) {
    Service_Password_Hash h;
    // The count actually used is kept in the result, so a later check repeats the same derivation;
    // 0 becomes 1.
    h.iterations = std::clamp<std::uint32_t>(iterations, 1, SERVICE_PASSWORD_MAX_ITERATIONS);
    std::copy(salt.begin(), salt.end(), h.salt.begin());
    const auto password = std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size());
    Pbkdf2_Hmac_Sha256(password, h.salt, h.iterations, h.key);
    return h;
}

bool Check_Service_Password(const Service_Password_Hash& hash, std::string_view typed) {
    if (!Is_Service_Password_Text(typed)) return false;
    // Hashing would quietly bring a count of 0 up to 1, so a hash without a valid count, such as a
    // default-constructed one, is refused beforehand.
    if (hash.iterations < 1 || hash.iterations > SERVICE_PASSWORD_MAX_ITERATIONS) return false;
    Service_Password_Hash candidate = Hash_Service_Password(typed, hash.salt, hash.iterations);
    const bool same = Constant_Time_Equal(candidate.key, hash.key);
    // The comparison result is saved first, because the derived key is gone after this.
    Wipe(candidate.key);
    return same;
}

}  // namespace m47
