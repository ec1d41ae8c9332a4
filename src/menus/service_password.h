// The service password: a second password that the password screen accepts besides the
// configured one. It is a protected setting: the program holds it only as a salted,
// iterated hash (PBKDF2-HMAC-SHA256) and never shows, logs or stores its digits. The hash
// lives in the system file M47SYS.SET as one record (layout below); an administrator
// writes it with m47qv-passwd. Without a valid record the built-in default hash is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace m47 {

inline constexpr std::size_t SERVICE_PASSWORD_DIGITS = 5;
inline constexpr std::size_t SERVICE_PASSWORD_SALT_SIZE = 16;
inline constexpr std::size_t SERVICE_PASSWORD_KEY_SIZE = 32;

// Iterations for a newly set password, and the accepted range. The upper bound keeps a
// record from stalling the password screen; the lower one keeps the tool from writing a
// weak hash (a record read from a file may use any count in 1..MAX).
inline constexpr std::uint32_t SERVICE_PASSWORD_ITERATIONS = 100000;
inline constexpr std::uint32_t SERVICE_PASSWORD_MIN_NEW_ITERATIONS = 10000;
inline constexpr std::uint32_t SERVICE_PASSWORD_MAX_ITERATIONS = 1000000;

struct Service_Password_Hash {
    std::uint32_t iterations = 0;
    std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt{};
    std::array<std::uint8_t, SERVICE_PASSWORD_KEY_SIZE> key{};  // PBKDF2 of the five ASCII digits
};

// The hash of the factory service password, with its own fixed salt.
inline constexpr Service_Password_Hash SERVICE_PASSWORD_DEFAULT = {
    SERVICE_PASSWORD_ITERATIONS,
    {0x0e, 0x48, 0xdc, 0x00, 0xbd, 0xa0, 0xf9, 0xb6, 0x63, 0x34, 0xdf, 0x63, 0x23, 0x8e, 0x54, 0x79},
    {0x96, 0x2b, 0xe3, 0xc0, 0xcb, 0x9d, 0x48, 0xb5, 0x6d, 0x40, 0x78, 0x6d, 0x54, 0x52, 0x97, 0x71,
     0x23, 0xa8, 0xe0, 0xae, 0xd8, 0xaa, 0xb2, 0x0a, 0xa6, 0x55, 0x23, 0xf6, 0x67, 0x1b, 0xc4, 0x24},
};

// The record in M47SYS.SET, 64 bytes, integers little-endian:
//
//   offset size  field
//    0      4    tag "SVPW"
//    4      1    version, 1
//    5      1    algorithm, 1 = PBKDF2-HMAC-SHA256
//    6      2    zero
//    8      4    iterations, 1..1000000
//   12     16    salt
//   28     32    derived key: PBKDF2-HMAC-SHA256(five ASCII digits, salt, iterations), 32 bytes
//   60      4    check: the first 4 bytes of SHA-256 over bytes 0..59
//
// A record is valid when every field holds what is listed; the check catches a damaged
// file, it is not a protection (whoever can write the file can write any record).
inline constexpr std::size_t SERVICE_PASSWORD_RECORD_SIZE = 64;
using Service_Password_Record = std::array<std::uint8_t, SERVICE_PASSWORD_RECORD_SIZE>;

Service_Password_Record Encode_Service_Password(const Service_Password_Hash& hash);
// Returns false, leaving out unchanged, when the bytes are not a valid record.
bool Decode_Service_Password(std::span<const std::uint8_t, SERVICE_PASSWORD_RECORD_SIZE> bytes,
                             Service_Password_Hash& out);

// Whether the text is a possible service password: exactly five ASCII digits.
bool Is_Service_Password_Text(std::string_view digits);

// The hash of five digits under a salt (iterations are brought into 1..MAX).
Service_Password_Hash Hash_Service_Password(std::string_view digits,
                                            std::span<const std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt,
                                            std::uint32_t iterations);

// Whether the typed text is the password whose hash is given: the typed digits are hashed
// with the hash's salt and count and the keys compared in constant time. False for any
// text that is not five digits.
bool Check_Service_Password(const Service_Password_Hash& hash, std::string_view typed);

}  // namespace m47
