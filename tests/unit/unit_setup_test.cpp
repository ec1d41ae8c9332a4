/*
 * Pins what Set_Unit_Defaults writes and what it leaves alone, by running it on a new instrument
 * and again over an edited record. The remaining tests fix the byte layout of the saved record and
 * the rule that turns a stored code into a table index.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "shell/instrument.h"
#include "setup/unit_setup.h"

namespace m47 {
namespace {

TEST(UnitSetup, DefaultsOfAFirstStart) {
    Instrument instrument;
    Set_Unit_Defaults(instrument);
    const UnitSetupRecord& u = instrument.setup.UnitSetup;
    EXPECT_EQ(u.measUnit[1], 1);
    EXPECT_EQ(u.measUnit[2], 2);
    EXPECT_EQ(u.measUnit[3], 1);
    EXPECT_EQ(u.measUnit[4], 2);
    EXPECT_EQ(u.measPrefix[1], 2);
    EXPECT_EQ(u.measPrefix[2], 0);
    EXPECT_EQ(u.measPrefix[3], 2);
    EXPECT_EQ(u.measPrefix[4], 0);
    // Element 0 gets the same defaults as element 1.
    EXPECT_EQ(u.measUnit[0], 1);
    EXPECT_EQ(u.measPrefix[0], 2);
    EXPECT_DOUBLE_EQ(u.sensorCal[1], 0.1);
    EXPECT_DOUBLE_EQ(u.sensorCal[2], 1.0);
    EXPECT_DOUBLE_EQ(u.sensorCal[3], 0.1);
    EXPECT_DOUBLE_EQ(u.sensorCal[4], 1.0);
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(u.sensorCal[i], 0.0);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(u.relayNormal[i], 1);
        EXPECT_EQ(u.spOverRange[i], 1);
    }
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(u.averaging[i], 3);
        EXPECT_EQ(u.compensation[i], 1);
        EXPECT_EQ(u.setTemp[i], 25.0);
        EXPECT_EQ(u.isoPotential[i], 7.0);
        EXPECT_EQ(u.aoutCount4mA[i], 10707);
        EXPECT_EQ(u.aoutCount20mA[i], 53535);
        EXPECT_EQ(u.aoutErrorMax[i], 1);
    }
    EXPECT_STREQ(u.password, "00000");
    EXPECT_EQ(u.baudIndex, 4);
    EXPECT_EQ(u.displayPage, 0);
    EXPECT_EQ(u.serialInterval, 1);
    EXPECT_EQ(u.twoPerLine, 1);
    // Set_Unit_Defaults does not touch the lockout, as the next test shows, so these zeros are
    // those of a new record.
    for (int flag : u.lockout) EXPECT_EQ(flag, 0);

    const Instrument& in = instrument;
    EXPECT_EQ(in.sim.CycleCountdown, 3);
    EXPECT_EQ(in.display.BlinkCountdown, 10);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(in.sim.RelayState[r], 1);
        // Differs from the relay state of 1, so no relay counts as already drawn in its present
        // state.
        EXPECT_EQ(in.panel.RelayLastDrawn[r], -1);
    }
}

TEST(UnitSetup, ResetKeepsLockoutPasswordDigitsAndUnusedBytes) {
    Instrument instrument;
    UnitSetupRecord& u = instrument.setup.UnitSetup;
    Set_Unit_Defaults(instrument);
    std::memcpy(u.password, "12345", 6);
    u.lockout[0] = 1;
    u.lockout[7] = 5;
    u.sensorCal[0] = 42.0;
    u.pad100[0] = 0xAB;
    // These two edits are the counterpart: ordinary fields, which the second call must overwrite
    // while the five above survive.
    u.measUnit[1] = 0;
    u.spValue[2] = 7.5;
    Set_Unit_Defaults(instrument);
    EXPECT_STREQ(u.password, "12345");
    EXPECT_EQ(u.lockout[0], 1);
    // A kept flag is not reduced to 0 or 1 either; the 5 stays 5.
    EXPECT_EQ(u.lockout[7], 5);
    EXPECT_EQ(u.sensorCal[0], 42.0);
    EXPECT_EQ(u.pad100[0], 0xAB);
    EXPECT_EQ(u.measUnit[1], 1);
    EXPECT_EQ(u.spValue[2], 0.0);
}

TEST(UnitSetup, PasswordFixUpReplacesOnlyNonDigits) {
    Instrument instrument;
    UnitSetupRecord& u = instrument.setup.UnitSetup;
    // The bytes are 1, a, 3, 0xFF, 5 and X. The a and the 0xFF become 0, giving 10305, and the X
    // in the sixth place becomes the terminator. The literal is split because \xff would take the
    // 5 as a further hex digit.
    std::memcpy(u.password, "1a3\xff" "5X", 6);
    Set_Unit_Defaults(instrument);
    EXPECT_EQ(std::string(u.password, 5), "10305");
    EXPECT_EQ(u.password[5], 0);
}

TEST(UnitSetup, RecordBytesAreTheLittleEndianFileImage) {
    Instrument instrument;
    Set_Unit_Defaults(instrument);
    const auto bytes = Record_Bytes(instrument.setup.UnitSetup);
    // The three 16-bit counts starting at offset 562 end the record: 562 + 6 = 568. A field added
    // or resized before them moves the offsets below and makes existing files unreadable as this
    // layout.
    ASSERT_EQ(bytes.size(), 568u);
    // measUnit[1] = 1 at offset 4, baudIndex = 4 at 364, aoutCount20mA[0] = 53535 at 562.
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[364], 4);
    EXPECT_EQ(bytes[562] | (bytes[563] << 8), 53535);
    // setTemp[1] = 25.0 at offset 328: 0x4039000000000000.
    EXPECT_EQ(bytes[328 + 7], 0x40);
    EXPECT_EQ(bytes[328 + 6], 0x39);
}

TEST(UnitSetup, CodeIndexKeepsEveryCodeInsideItsTable) {
    struct Case {
        std::int32_t code;
        int count;
        int fallback;
        int expected;
    };
    // Valid codes run from 0 to count - 1: with 14 entries 13 is kept, while 14 and -1 give the
    // fallback 1. The two extremes must not wrap round into the range.
    const Case cases[] = {
        {0, 14, 1, 0}, {13, 14, 1, 13}, {14, 14, 1, 1}, {-1, 14, 1, 1}, {INT32_MIN, 10, 2, 2}, {INT32_MAX, 5, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Code_Index(c.code, c.count, c.fallback), c.expected) << c.code;
}

}  // namespace
}  // namespace m47
