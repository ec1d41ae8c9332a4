// SHA-256, HMAC-SHA256 and PBKDF2-HMAC-SHA256 against the published test vectors: FIPS
// 180-2 (appendix B), RFC 4231 (section 4) and RFC 7914 (section 11).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/sha256.h"

namespace m47 {
namespace {

// The string_view made from a literal ends before its terminating zero, so that zero is not
// hashed.
std::vector<std::uint8_t> Bytes(std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

std::vector<std::uint8_t> Repeat(std::uint8_t b, std::size_t n) { return std::vector<std::uint8_t>(n, b); }

// Works for the fixed-size digest as well as for vectors, since it needs no more than a loop over
// bytes.
template <typename Container>
std::string Hex(const Container& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        // The high half goes first, so 0xba becomes "ba", in lower case like the expected strings.
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TEST(Sha256, Fips180Vectors) {
    EXPECT_EQ(Hex(Sha256_Of(Bytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This message has 56 bytes. With the 0x80 byte and the 8-byte length it no longer fits one
    // 64-byte block, so the padding runs into a second.
    EXPECT_EQ(Hex(Sha256_Of(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Empty input is valid: the digest is that of one block made up of padding alone.
    EXPECT_EQ(Hex(Sha256_Of({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, MillionAsInUnevenPieces) {
    // The third FIPS vector, fed in pieces of 1..97 bytes so that every fill level of the
    // block buffer meets every piece size.
    const std::vector<std::uint8_t> a = Repeat('a', 97);
    Sha256 h;
    std::size_t done = 0;
    // The piece size runs 1 to 97 and starts over. One round is 4753 bytes, 17 more than a
    // multiple of 64, so each round begins at another fill level of the block.
    for (std::size_t piece = 1; done < 1000000; piece = piece % 97 + 1) {
        // Shortens the last piece so that the total is exactly 1000000 bytes.
        const std::size_t n = std::min(piece, 1000000 - done);
        h.Update(std::span(a).first(n));
        done += n;
    }
    EXPECT_EQ(Hex(h.Final()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, SplitUpdatesGiveTheOneShotDigest) {
    // Lengths around the padding boundaries (55, 56, 64, 119, 120, 128) split at every point.
    std::vector<std::uint8_t> message(130);
    // As 37 is odd, the 130 byte values are all different, so a byte lost, doubled or moved at the
    // cut changes the input.
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // 55 bytes are the most that fit one block with their padding (55 + 1 + 8 = 64), and 119 the
    // most for two.
    for (std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 130u}) {
        const auto m = std::span(message).first(length);
        const Sha256_Digest whole = Sha256_Of(m);
        // Both ends are included, so an empty first piece and an empty second piece are tested
        // too.
        for (std::size_t cut = 0; cut <= length; ++cut) {
            Sha256 h;
            h.Update(m.first(cut));
            h.Update(m.subspan(cut));
            // Stops at the first mismatch, which would otherwise be repeated for hundreds of cuts.
            ASSERT_EQ(Hex(h.Final()), Hex(whole)) << "length " << length << " cut " << cut;
        }
    }
}

TEST(HmacSha256, Rfc4231Vectors) {
    std::vector<std::uint8_t> key4;
    for (std::uint8_t b = 1; b <= 25; ++b) key4.push_back(b);
    struct Case {
        std::vector<std::uint8_t> key, data;
        std::string mac;  // a prefix for the truncated case 5
    };
    // The 131-byte keys are longer than the 64-byte block, so HMAC replaces them by their hash;
    // the shorter ones are filled up with zeros.
    const Case cases[] = {
        {Repeat(0x0b, 20), Bytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes("Jefe"), Bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Repeat(0xaa, 20), Repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, Repeat(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Repeat(0x0c, 20), Bytes("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
        {Repeat(0xaa, 131), Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {Repeat(0xaa, 131),
         Bytes("This is a test using a larger than block-size key and a larger than block-size data. The key "
               "needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    int number = 1;
    for (const Case& c : cases) {
        // Cuts the result to the length of the expected text: case 5 gives 32 hex digits, the
        // first 16 bytes of the code.
        EXPECT_EQ(Hex(Hmac_Sha256(c.key, c.data)).substr(0, c.mac.size()), c.mac) << "test case " << number;
        ++number;
    }
}

TEST(Pbkdf2HmacSha256, Rfc7914Vectors) {
    struct Case {
        const char* password;
        const char* salt;
        std::uint32_t iterations;
        const char* key;  // 64 bytes
    };
    // 64 bytes need two blocks of 32, so the block number inside the derivation has to advance.
    // The second case runs every block through 80000 rounds.
    const Case cases[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(64);
        // The size of the output buffer sets how many bytes are derived.
        Pbkdf2_Hmac_Sha256(Bytes(c.password), Bytes(c.salt), c.iterations, out);
        EXPECT_EQ(Hex(out), c.key) << c.password;
        // A shorter output is the start of the longer one (one block and a part of one).
        std::vector<std::uint8_t> part(40);
        // 40 bytes are block one and 8 bytes of block two, which is 80 hex digits of the expected
        // key.
        Pbkdf2_Hmac_Sha256(Bytes(c.password), Bytes(c.salt), c.iterations, part);
        EXPECT_EQ(Hex(part), std::string(c.key).substr(0, 80)) << c.password;
    }
}

TEST(ConstantTimeEqual, ComparesEveryByteAndTheLength) {
    const std::vector<std::uint8_t> a = {1, 2, 3, 4, 5};
    EXPECT_TRUE(Constant_Time_Equal(a, a));
    EXPECT_TRUE(Constant_Time_Equal({}, {}));
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::vector<std::uint8_t> b = a;
        // Flips a single bit, at each position in turn, so a comparison that skips a byte or
        // ignores the top bit is caught.
        b[i] ^= 0x80;
        EXPECT_FALSE(Constant_Time_Equal(a, b)) << i;
    }
    // The four bytes present are equal, so the length alone must decide.
    EXPECT_FALSE(Constant_Time_Equal(a, std::span(a).first(4)));
}

}  // namespace
}  // namespace m47
