/*
 * Fills a configuration record with its defaults and exposes a record as raw bytes. The defaults
 * go over a record that must already hold defined values, since the password step reads what is
 * there. The byte views alias the record without copying, so a write through the mutable one
 * changes the fields at once.
 */
#include "setup/unit_setup.h"

#include "setup/units.h"

namespace m47 {

void Set_Record_Defaults(UnitSetupRecord& u) {
    // Measurements 1 and 3 (the cells) in microsiemens per cm, 2 and 4 (the temperatures)
    // in degrees C without a prefix.
    for (int i = 0; i <= 4; ++i) {
        // Every slot gets the cell setting first and slots 2 and 4 are overwritten below; the
        // reverse order would lose the temperature units.
        u.measUnit[i] = UNIT_S_CM;
        u.measPrefix[i] = PREFIX_SETTING_MICRO;
    }
    u.measUnit[2] = UNIT_DEGC;
    u.measPrefix[2] = PREFIX_SETTING_BLANK;
    u.measUnit[4] = UNIT_DEGC;
    u.measPrefix[4] = PREFIX_SETTING_BLANK;

    for (int i = 0; i <= 4; ++i) {
        u.spSignal[i] = SIGNAL_NONE;
        u.spType[i] = SP_TYPE_OFF;
        u.spRelay[i] = 0;  // no relay
        u.spValue[i] = 0.0;
        u.relayNormal[i] = RELAY_NORMAL;
    }
    for (int i = 0; i <= 4; ++i) {
        u.relayDelay[i] = 0;
        u.relayHysteresis[i] = 0;
        u.spOverRange[i] = 1;
    }

    u.sensorCal[1] = 0.1;
    u.sensorCal[2] = 1.0;
    u.sensorCal[3] = 0.1;
    u.sensorCal[4] = 1.0;
    for (int i = 5; i <= 8; ++i) u.sensorCal[i] = 0.0;

    // Covers all three slots because the index base differs: averaging and compensation use 0 and
    // 1, the others 1 and 2.
    for (int i = 0; i <= 2; ++i) {
        u.averaging[i] = AVERAGING_HIGH;
        u.compensation[i] = COMPENSATION_STANDARD;
        u.setTemp[i] = 25.0;
        u.setTempOn[i] = 0;
        u.isoPotential[i] = 7.0;
        u.tempFactor[i] = 0.0;
    }

    // Digits survive and any other byte, a terminator included, becomes the fill digit: '1', '2',
    // 0, 'x', '5' turns into 12005. The last byte must therefore be zeroed after the loop.
    for (char& c : u.password) {
        if (c < '0' || c > '9') c = PASSWORD_FILL_DIGIT;
    }
    u.password[5] = 0;

    u.parityIndex = PARITY_INDEX_EVEN;
    u.baudIndex = BAUD_INDEX_19200;
    u.lineFrequency = LINE_60_HZ;
    u.displayPage = 0;

    u.serialOutput = 0;
    u.serialInterval = 1;
    u.autoScroll = 0;
    u.twoPerLine = 1;

    for (int i = 0; i <= 2; ++i) {
        u.aoutSignal[i] = SIGNAL_NONE;
        u.aoutMin[i] = 0.0;
        u.aoutMax[i] = 0.0;
        u.aoutCount4mA[i] = 10707;
        u.aoutCount20mA[i] = 53535;
        u.aoutErrorMax[i] = 1;
    }
}

std::span<std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(UnitSetupRecord& record) {
    // The span owns nothing, so it must not outlive the record.
    return std::span<std::uint8_t, UNIT_SETUP_SIZE>(reinterpret_cast<std::uint8_t*>(&record), UNIT_SETUP_SIZE);
}

std::span<const std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(const UnitSetupRecord& record) {
    return std::span<const std::uint8_t, UNIT_SETUP_SIZE>(reinterpret_cast<const std::uint8_t*>(&record),
                                                          UNIT_SETUP_SIZE);
}

}  // namespace m47
