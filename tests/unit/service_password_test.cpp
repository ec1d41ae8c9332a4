// The service password as a protected setting: its record in M47SYS.SET, the default
// when there is no valid record, and the password screen checking typed digits against
// the hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fake_host.h"
#include "memory_files.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/service_password.h"
#include "crypto/sha256.h"
#include "panel/display.h"
#include "shell/files.h"

namespace m47 {
namespace {

using test::Fake_Host;
using test::Memory_File_System;
using test::Press;

// Fixed, so that the derived keys are the same on each run and a failure can be repeated.
constexpr std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> SALT = {1, 2,  3,  4,  5,  6,  7,  8,
                                                                       9, 10, 11, 12, 13, 14, 15, 16};

// Looks for the text as a plain run of bytes. The digits searched for are ASCII, so comparing
// unsigned bytes with char is exact; an empty text would be found in any nonempty input.
bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(ServicePassword, TheDefaultHashIsTheFactoryPasswordOnly) {
    EXPECT_TRUE(Check_Service_Password(SERVICE_PASSWORD_DEFAULT, "73906"));
    // Near misses: a digit changed at either end, one too few, one too many, a letter, nothing at
    // all, and the right digits followed by a newline.
    for (const char* typed : {"73907", "63906", "00000", "7390", "739060", "7390a", "", "73906\n"}) {
        EXPECT_FALSE(Check_Service_Password(SERVICE_PASSWORD_DEFAULT, typed)) << typed;
    }
    EXPECT_EQ(SERVICE_PASSWORD_DEFAULT.iterations, SERVICE_PASSWORD_ITERATIONS);
}

TEST(ServicePassword, ANewHashAcceptsItsDigitsAndNoOthers) {
    const Service_Password_Hash h = Hash_Service_Password("24680", SALT, 1000);
    EXPECT_TRUE(Check_Service_Password(h, "24680"));
    EXPECT_FALSE(Check_Service_Password(h, "73906"));
    EXPECT_FALSE(Check_Service_Password(h, "24681"));
    // The salt is part of the hash: the same digits under another salt give another key.
    std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> other = SALT;
    other[0] ^= 1;
    EXPECT_NE(Hash_Service_Password("24680", other, 1000).key, h.key);
    // A hash whose count was damaged in memory is refused instead of being run.
    Service_Password_Hash broken = h;
    broken.iterations = SERVICE_PASSWORD_MAX_ITERATIONS + 1;
    EXPECT_FALSE(Check_Service_Password(broken, "24680"));
}

TEST(ServicePasswordRecord, RoundTripsAndHoldsNoDigits) {
    const Service_Password_Hash h = Hash_Service_Password("24680", SALT, 1234);
    const Service_Password_Record r = Encode_Service_Password(h);
    EXPECT_TRUE(std::equal(r.begin(), r.begin() + 6, "SVPW\x01\x01"));
    // The count is stored low byte first from byte 8: 1234 is 0x04D2, so r[8] is 0xD2 and r[9] is
    // 0x04, and 210 + 4 * 256 gives 1234 again.
    EXPECT_EQ(r[8] | (r[9] << 8), 1234);
    Service_Password_Hash back;
    ASSERT_TRUE(Decode_Service_Password(r, back));
    EXPECT_EQ(back.iterations, 1234u);
    EXPECT_EQ(back.salt, h.salt);
    EXPECT_EQ(back.key, h.key);
    const std::vector<std::uint8_t> bytes(r.begin(), r.end());
    EXPECT_FALSE(Contains(bytes, "24680"));
}

TEST(ServicePasswordRecord, EveryDamagedByteMakesItInvalid) {
    const Service_Password_Record good = Encode_Service_Password(Hash_Service_Password("24680", SALT, 1234));
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Flipping the lowest and the highest bit in turn at each position shows that no byte of
        // the record is left out of the check.
        for (const int flip : {0x01, 0x80}) {
            Service_Password_Record bad = good;
            bad[i] = static_cast<std::uint8_t>(bad[i] ^ flip);
            Service_Password_Hash out = SERVICE_PASSWORD_DEFAULT;
            EXPECT_FALSE(Decode_Service_Password(bad, out)) << "byte " << i;
            EXPECT_EQ(out.key, SERVICE_PASSWORD_DEFAULT.key) << "a refused record leaves the output alone";
        }
    }
}

TEST(ServicePasswordRecord, IterationCountsOutsideTheRangeAreRefused) {
    // Counts that would stall the password screen, or mean nothing, even with a correct check.
    for (std::uint32_t count : {0u, SERVICE_PASSWORD_MAX_ITERATIONS + 1, 0xFFFFFFFFu}) {
        // The key is derived with a count of 1, and the count is replaced afterwards. Encoding
        // then computes a check that fits the bad count, so the refusal has to come from the range
        // test in decoding. Deriving with the largest count would only cost time.
        Service_Password_Hash h = Hash_Service_Password("24680", SALT, 1);
        h.iterations = count;
        Service_Password_Hash out;
        EXPECT_FALSE(Decode_Service_Password(Encode_Service_Password(h), out)) << count;
    }
    // The upper limit itself is still accepted.
    Service_Password_Hash h = Hash_Service_Password("24680", SALT, SERVICE_PASSWORD_MAX_ITERATIONS);
    Service_Password_Hash out;
    EXPECT_TRUE(Decode_Service_Password(Encode_Service_Password(h), out));
}

// Gives each test a fresh instrument and an in-memory file system. The path is worked out from the
// module directory held in the shell, so that directory has to be set first; tests then place or
// inspect contents under the same path that reading and writing use.
class SystemFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Start_Fresh_Instrument(host);
        Set_Module_Directory(host.in.shell, host.Executable_Path());
        path = Module_File_Path(host.in.shell, SYSTEM_FILE_NAME);
    }
    Menu_State& menus() { return host.in.menus; }
    std::vector<std::uint8_t> Record_File(std::string_view digits, std::size_t trailing = 0) {
        const Service_Password_Record r = Encode_Service_Password(Hash_Service_Password(digits, SALT, 100));
        std::vector<std::uint8_t> bytes(r.begin(), r.end());
        // Bytes after the record stand for a file longer than it needs to be; reading has to
        // ignore them.
        bytes.resize(bytes.size() + trailing, 0xEE);
        return bytes;
    }
    // Locks the Setpoint key, presses it and types the digits on the password screen.
    bool Opens_Locked_Key(const char* digits, const Service_Password_Hash& service = SERVICE_PASSWORD_DEFAULT) {
        test::Start_Fresh_Instrument(host);
        menus().ServicePassword = service;
        // Element 0 at zero keeps the password screen away altogether, so it has to be set along
        // with element 2 for the Setpoint key to ask for digits.
        host.in.setup.UnitSetup.lockout[0] = 1;
        host.in.setup.UnitSetup.lockout[2] = 1;
        Press(host, {KEY_SETPOINT});
        for (int i = 0; i < 5; ++i) {
            // Each digit starts at 0 and takes as many UP presses as its value: "24680" needs 2 +
            // 4 + 6 + 8 + 0 = 20. The loop reads five characters, so a shorter string must not be
            // passed.
            for (int n = 0; n < digits[i] - '0'; ++n) Press(host, {KEY_UP});
            Press(host, {KEY_RIGHT});
        }
        Press(host, {KEY_OK});
        return menus().InMenus == 1 && menus().CurrentScreen == SCREEN_SETPOINT_SIGNAL;
    }
    Fake_Host host;
    Memory_File_System files;
    std::string path;
};

TEST_F(SystemFileTest, ContentsThatLeaveTheDefaultInForce) {
    const std::vector<std::uint8_t> good = Record_File("24680");
    std::vector<std::uint8_t> damaged = good;
    damaged[30] ^= 1;
    struct Case {
        const char* what;
        bool present;
        std::vector<std::uint8_t> content;
        bool opened;  // what Read_System_File returns
    };
    const Case cases[] = {
        {"no file", false, {}, false},
        {"an empty file (as earlier builds wrote it)", true, {}, true},
        {"one byte short of the record", true, std::vector<std::uint8_t>(good.begin(), good.end() - 1), true},
        {"a damaged record", true, damaged, true},
        {"random bytes", true, std::vector<std::uint8_t>(200, 0x5A), true},
    };
    for (const Case& c : cases) {
        files.files.clear();
        if (c.present) files.files[path] = c.content;
        // A different hash is put in force first, so the default can only be there afterwards if
        // reading put it back. The return value says whether the file could be opened, not whether
        // its record was valid.
        menus().ServicePassword = Hash_Service_Password("11111", SALT, 10);
        EXPECT_EQ(Read_System_File(host.in, files), c.opened) << c.what;
        EXPECT_EQ(menus().ServicePassword.key, SERVICE_PASSWORD_DEFAULT.key) << c.what;
        EXPECT_EQ(menus().ServicePassword.salt, SERVICE_PASSWORD_DEFAULT.salt) << c.what;
    }
}

TEST_F(SystemFileTest, AValidRecordReplacesTheDefault) {
    for (std::size_t trailing : {0u, 1u, 100u}) {
        files.files[path] = Record_File("24680", trailing);
        ASSERT_TRUE(Read_System_File(host.in, files));
        EXPECT_TRUE(Check_Service_Password(menus().ServicePassword, "24680")) << trailing;
        EXPECT_FALSE(Check_Service_Password(menus().ServicePassword, "73906")) << trailing;
    }
}

TEST_F(SystemFileTest, TheExitWritesTheRecordInForceAndNoDigits) {
    ASSERT_TRUE(Write_System_File(host, host.in, files));
    // Must stop the test on a wrong size, because the span built below takes 64 bytes from the
    // pointer without checking that they exist.
    ASSERT_EQ(files.files[path].size(), SERVICE_PASSWORD_RECORD_SIZE);
    EXPECT_FALSE(Contains(files.files[path], "73906"));
    Service_Password_Hash back;
    ASSERT_TRUE(Decode_Service_Password(std::span<const std::uint8_t, 64>(files.files[path].data(), 64), back));
    EXPECT_EQ(back.key, SERVICE_PASSWORD_DEFAULT.key);

    // A configured record survives a run: read at start, written back at exit unchanged.
    files.files[path] = Record_File("24680");
    // A copy, since the write replaces the contents under this path. Equality then shows that
    // salt, count and key all came through reading and writing unchanged.
    const std::vector<std::uint8_t> before = files.files[path];
    ASSERT_TRUE(Read_System_File(host.in, files));
    ASSERT_TRUE(Write_System_File(host, host.in, files));
    EXPECT_EQ(files.files[path], before);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(SystemFileTest, ThePasswordScreenTakesTheServicePasswordFromTheFile) {
    // The default opens a locked key; the configured password (five fill digits) does too.
    EXPECT_TRUE(Opens_Locked_Key("73906"));
    EXPECT_TRUE(Opens_Locked_Key("00000"));
    EXPECT_FALSE(Opens_Locked_Key("24680"));
    EXPECT_EQ(std::string(Display_Text(host.in.display)), "Invalid Password");

    // Opens_Locked_Key has started the instrument afresh, so the module directory is set again
    // before the file is looked up.
    Set_Module_Directory(host.in.shell, host.Executable_Path());
    files.files[path] = Record_File("24680");
    ASSERT_TRUE(Read_System_File(host.in, files));
    // Held as a copy because Opens_Locked_Key restarts the instrument before it reads its
    // argument; a reference into menus() would be read only after that restart.
    const Service_Password_Hash fromFile = menus().ServicePassword;
    EXPECT_TRUE(Opens_Locked_Key("24680", fromFile));
    // The record replaces the default instead of adding a second service password, while the
    // unit's own password keeps working beside it.
    EXPECT_FALSE(Opens_Locked_Key("73906", fromFile));
    EXPECT_TRUE(Opens_Locked_Key("00000", fromFile));
}

}  // namespace
}  // namespace m47
