/*
 * Hashes byte streams with SHA-256 and builds HMAC and PBKDF2 on top of that one hash. Update cuts
 * its input into 64-byte blocks for Compress and keeps the remainder in buffer_; Final sends the
 * padding through Update as well, then writes out state_ as the digest. Hmac_Sha256_Key holds two
 * hash objects that have already absorbed the padded key, and Mac works on copies of them, so one
 * key serves many messages. The PBKDF2 loop relies on this, making a single key object for all its
 * iterations.
 */
#include "crypto/sha256.h"

#include <algorithm>
#include <cstring>

namespace m47 {

namespace {

// Compress adds K[i] in round i, so the order of the words matters as much as their values.
constexpr std::array<std::uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> INITIAL_STATE = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// n must lie in 1..31, since 0 would shift left by the full 32 bits, which is undefined; the
// callers pass constants from 2 to 25.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Assembling the word byte by byte makes the result independent of the host's byte order and of
// the alignment of p: 61 62 63 80 in hex gives 0x61626380.
std::uint32_t Load_Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

void Store_Be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// HMAC-SHA256 under one key, with the hash states after the inner and the outer padded key
// taken once, so that each further message costs two compressions less.
class Hmac_Sha256_Key {
public:
    explicit Hmac_Sha256_Key(std::span<const std::uint8_t> key) {
        // The zero fill is the padding of a short key: a 20-byte key is followed by 44 zeros. A
        // key of exactly 64 bytes is used as it is, while one of 65 is replaced by its 32-byte
        // hash and 32 zeros.
        std::array<std::uint8_t, SHA256_BLOCK_SIZE> block{};
        if (key.size() > SHA256_BLOCK_SIZE) {
            const Sha256_Digest hashed = Sha256_Of(key);
            std::copy(hashed.begin(), hashed.end(), block.begin());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<std::uint8_t, SHA256_BLOCK_SIZE> pad;
        for (std::size_t i = 0; i < SHA256_BLOCK_SIZE; ++i) pad[i] = static_cast<std::uint8_t>(block[i] ^ 0x36);
        // The pad is exactly one block, so Update compresses it at once and leaves nothing
        // buffered.
        inner_.Update(pad);
        for (std::size_t i = 0; i < SHA256_BLOCK_SIZE; ++i) pad[i] = static_cast<std::uint8_t>(block[i] ^ 0x5c);
        outer_.Update(pad);
        Wipe(block);
        Wipe(pad);
    }

    // The MAC covers a followed directly by b, with no separator. An empty b adds nothing to the
    // hash.
    Sha256_Digest Mac(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {}) const {
        // Working on a copy leaves the keyed state intact for the next call, which is why Mac can
        // be const.
        Sha256 inner = inner_;
        inner.Update(a);
        inner.Update(b);
        Sha256_Digest digest = inner.Final();
        Sha256 outer = outer_;
        outer.Update(digest);
        digest = outer.Final();
        return digest;
    }

private:
    Sha256 inner_;
    Sha256 outer_;
};

}  // namespace

Sha256::Sha256() : state_(INITIAL_STATE) {}

Sha256::~Sha256() {
    // Each copy of a Sha256 clears its own state and buffer, including the temporaries made in
    // Mac.
    Wipe(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(state_.data()), sizeof state_));
    Wipe(buffer_);
}

// Reads exactly 64 bytes from block and mixes them into state_. All additions are meant to wrap
// modulo 2^32.
void Sha256::Compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = Load_Be32(block + 4 * i);
    // Each new word depends on words up to 16 places back, so the schedule has to be filled in
    // ascending order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t S1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const std::uint32_t ch = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + S1 + ch + K[static_cast<std::size_t>(i)] + w[i];
        const std::uint32_t S0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = S0 + maj;
        // The variables move along from h backwards, so each takes its neighbour's old value; e
        // must use d before d is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The result is added to the incoming state, not stored over it, which chains each block to
    // those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

// Between calls buffered_ stays below 64. With 60 bytes waiting and 10 arriving, 4 complete the
// block and the other 6 start the next one.
void Sha256::Update(std::span<const std::uint8_t> bytes) {
    length_ += bytes.size();
    std::size_t at = 0;
    if (buffered_ > 0) {
        const std::size_t take = std::min(bytes.size(), SHA256_BLOCK_SIZE - buffered_);
        std::copy_n(bytes.begin(), take, buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
        buffered_ += take;
        at = take;
        // Without this return the copy at the end would overwrite the bytes already waiting in the
        // buffer.
        if (buffered_ < SHA256_BLOCK_SIZE) return;
        Compress(buffer_.data());
        buffered_ = 0;
    }
    for (; bytes.size() - at >= SHA256_BLOCK_SIZE; at += SHA256_BLOCK_SIZE) Compress(bytes.data() + at);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), buffer_.begin());
    buffered_ = bytes.size() - at;
}

Sha256_Digest Sha256::Final() {
    // Taken before the padding goes through Update, which adds to length_ as well.
    const std::uint64_t bits = length_ * 8;
    // The padding: a one bit, zeros up to 56 bytes into a block, the length in bits.
    std::array<std::uint8_t, SHA256_BLOCK_SIZE + 8> tail{};
    tail[0] = 0x80;
    // Counts the 0x80 byte too, so it is also the offset of the length field. With 3 bytes
    // buffered it is 53, and 3 + 53 + 8 fills one block; with 56 it is 64, and 56 + 64 + 8 fills
    // two.
    const std::size_t zeros = (buffered_ < 56) ? 56 - buffered_ : 120 - buffered_;
    for (int i = 0; i < 8; ++i) tail[zeros + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(std::span(tail).first(zeros + 8));
    Sha256_Digest digest;
    // The padding has ended on a block boundary, so everything is compressed and state_ is final.
    for (std::size_t i = 0; i < 8; ++i) Store_Be32(digest.data() + 4 * i, state_[i]);
    return digest;
}

Sha256_Digest Sha256_Of(std::span<const std::uint8_t> bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.Final();
}

Sha256_Digest Hmac_Sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    return Hmac_Sha256_Key(key).Mac(message);
}

void Pbkdf2_Hmac_Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> out) {
    const Hmac_Sha256_Key prf(password);
    if (iterations == 0) iterations = 1;
    // Output blocks are numbered from 1, and the number follows the salt in big-endian form. For
    // 40 bytes of output, block 1 supplies 32 and block 2 the first 8 of its own.
    std::uint32_t blockIndex = 1;
    for (std::size_t done = 0; done < out.size(); ++blockIndex) {
        std::uint8_t index[4];
        Store_Be32(index, blockIndex);
        Sha256_Digest u = prf.Mac(salt, index);
        // This first MAC counts as one iteration, hence the loop from j = 1. Each later MAC hashes
        // the previous one, and t gathers the XOR of them all.
        Sha256_Digest t = u;
        for (std::uint32_t j = 1; j < iterations; ++j) {
            u = prf.Mac(u);
            for (std::size_t i = 0; i < SHA256_DIGEST_SIZE; ++i) t[i] ^= u[i];
        }
        const std::size_t take = std::min(SHA256_DIGEST_SIZE, out.size() - done);
        std::copy_n(t.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(done));
        done += take;
        Wipe(u);
        Wipe(t);
    }
}

bool Constant_Time_Equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // Unequal lengths return early, so only the contents are kept out of the timing.
    if (a.size() != b.size()) return false;
    std::uint8_t difference = 0;
    // OR keeps every differing bit once it is set, so a later match cannot clear it.
    for (std::size_t i = 0; i < a.size(); ++i) difference = static_cast<std::uint8_t>(difference | (a[i] ^ b[i]));
    // Read through a volatile so that the loop is not turned into an early-out comparison.
    volatile std::uint8_t result = difference;
    return result == 0;
}

void Wipe(std::span<std::uint8_t> bytes) {
    volatile std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

}  // namespace m47
