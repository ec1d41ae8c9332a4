// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256: what the service password's stored hash is
// made and checked with. Small, self-contained and checked against the published test
// vectors (tests/unit/sha256_test.cpp); no platform library is needed on any shell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace m47 {

inline constexpr std::size_t SHA256_DIGEST_SIZE = 32;
inline constexpr std::size_t SHA256_BLOCK_SIZE = 64;
using Sha256_Digest = std::array<std::uint8_t, SHA256_DIGEST_SIZE>;

// An incremental SHA-256 computation: any number of Update calls, then Final once.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = default;
    Sha256& operator=(const Sha256&) = default;

    void Update(std::span<const std::uint8_t> bytes);
    Sha256_Digest Final();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, SHA256_BLOCK_SIZE> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes hashed so far
};

Sha256_Digest Sha256_Of(std::span<const std::uint8_t> bytes);

// HMAC-SHA256 of a message under a key of any length.
Sha256_Digest Hmac_Sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// PBKDF2 with HMAC-SHA256 as its pseudo-random function: fills out (any length) from the
// password, the salt and the iteration count (at least 1; 0 is taken as 1).
void Pbkdf2_Hmac_Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> out);

// Whether two byte strings are equal, in a time that depends only on their lengths.
bool Constant_Time_Equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// Overwrites the bytes with zeros in a way the compiler does not drop as a dead store.
void Wipe(std::span<std::uint8_t> bytes);

}  // namespace m47
