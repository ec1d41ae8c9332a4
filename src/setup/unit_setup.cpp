#include "setup/unit_setup.h"

namespace m47 {

void Set_Record_Defaults(UnitSetupRecord& u) {
    for (int i = 0; i <= 4; ++i) {
        u.measUnit[i] = 1;
        u.measPrefix[i] = 2;
    }
    u.measUnit[2] = 2;
    u.measPrefix[2] = 0;
    u.measUnit[4] = 2;
    u.measPrefix[4] = 0;

    for (int i = 0; i <= 4; ++i) {
        u.spSignal[i] = 0;
        u.spType[i] = 0;
        u.spRelay[i] = 0;
        u.spValue[i] = 0.0;
        u.relayNormal[i] = 1;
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

    for (int i = 0; i <= 2; ++i) {
        u.averaging[i] = 3;
        u.compensation[i] = 1;
        u.setTemp[i] = 25.0;
        u.setTempOn[i] = 0;
        u.isoPotential[i] = 7.0;
        u.tempFactor[i] = 0.0;
    }

    for (char& c : u.password) {
        if (c < '0' || c > '9') c = PASSWORD_FILL_DIGIT;
    }
    u.password[5] = 0;

    u.parityIndex = 0;
    u.baudIndex = 4;
    u.lineFrequency = 0;
    u.displayPage = 0;

    u.serialOutput = 0;
    u.serialInterval = 1;
    u.autoScroll = 0;
    u.twoPerLine = 1;

    for (int i = 0; i <= 2; ++i) {
        u.aoutSignal[i] = 0;
        u.aoutMin[i] = 0.0;
        u.aoutMax[i] = 0.0;
        u.aoutCount4mA[i] = 10707;
        u.aoutCount20mA[i] = 53535;
        u.aoutErrorMax[i] = 1;
    }
}

std::span<std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(UnitSetupRecord& record) {
    return std::span<std::uint8_t, UNIT_SETUP_SIZE>(reinterpret_cast<std::uint8_t*>(&record), UNIT_SETUP_SIZE);
}

std::span<const std::uint8_t, UNIT_SETUP_SIZE> Record_Bytes(const UnitSetupRecord& record) {
    return std::span<const std::uint8_t, UNIT_SETUP_SIZE>(reinterpret_cast<const std::uint8_t*>(&record),
                                                          UNIT_SETUP_SIZE);
}

}  // namespace m47
