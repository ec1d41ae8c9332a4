// The one reading of a typed process number (shell/training.h), which the script language,
// the desktop app's Process panel and M47QV.exe's Process dialog share: the whole text is
// a plain decimal number, within the range of its quantity or of a ramp's time.
#include <gtest/gtest.h>

#include <string>

#include "shell/training.h"

namespace m47 {
namespace {

const Process_Number_Kind& Resistivity() { return Process_Quantity_Number(Process_Quantity::Resistivity); }
const Process_Number_Kind& Conductivity() { return Process_Quantity_Number(Process_Quantity::Conductivity); }
const Process_Number_Kind& Temperature() { return Process_Quantity_Number(Process_Quantity::Temperature); }

// 70 characters: 0.(64 zeros)1e71, a million. Cut after 63 characters it would read 0.
const std::string LONG_MILLION = "0." + std::string(64, '0') + "1e71";

TEST(ProcessNumber, AcceptsPlainDecimalsUpToTheEndsOfEachRange) {
    ASSERT_EQ(LONG_MILLION.size(), 70u);
    struct Case {
        const Process_Number_Kind& kind;
        std::string text;
        double value;
    };
    const Case cases[] = {
        {Resistivity(), "0.01", 0.01},         {Resistivity(), "1e10", 1e10},
        {Resistivity(), "1E+10", 1e10},        {Resistivity(), "1e-2", 0.01},
        {Resistivity(), "18180000", 18180000}, {Resistivity(), ".5", 0.5},
        {Resistivity(), "5.", 5.0},            {Resistivity(), LONG_MILLION, 1e6},
        {Conductivity(), "1e-10", 1e-10},      {Conductivity(), "100", 100.0},
        {Conductivity(), "2.5e-6", 2.5e-6},    {Temperature(), "-50", -50.0},
        {Temperature(), "250", 250.0},         {Temperature(), "-5.5", -5.5},
        {Temperature(), "0", 0.0},             {Process_Ramp_Number(), "0", 0.0},
        {Process_Ramp_Number(), "691200", 691200.0}, {Process_Ramp_Number(), "6.912e5", 691200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " '" + c.text + "'");
        const Typed_Number n = Read_Process_Number(c.text, c.kind);
        ASSERT_TRUE(n.value.has_value()) << n.refusal;
        EXPECT_EQ(*n.value, c.value);
        EXPECT_EQ(n.refusal, "");
    }
}

TEST(ProcessNumber, RefusesAnyOtherTextWithTheRangeInTheReason) {
    struct Case {
        const Process_Number_Kind& kind;
        std::string text;
        std::string refusal;
    };
    const Case cases[] = {
        // What strtod would read, in part or otherwise.
        {Temperature(), "0x10", "bad value '0x10' (degrees C, -50..250)"},
        {Temperature(), "0x1p5", "bad value '0x1p5' (degrees C, -50..250)"},
        {Temperature(), " 5", "bad value ' 5' (degrees C, -50..250)"},
        {Temperature(), "5 ", "bad value '5 ' (degrees C, -50..250)"},
        {Temperature(), "\t5", "bad value '?5' (degrees C, -50..250)"},
        {Temperature(), "+5", "bad value '+5' (degrees C, -50..250)"},
        {Process_Ramp_Number(), "5-3", "bad value '5-3' (seconds, 0..691200)"},
        {Resistivity(), "1e5x", "bad value '1e5x' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "4e", "bad value '4e' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "4e+", "bad value '4e+' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "1.2.3", "bad value '1.2.3' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "--5", "bad value '--5' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "e5", "bad value 'e5' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), ".", "bad value '.' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "-", "bad value '-' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "", "bad value '' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), std::string("5\0", 2), "bad value '5?' (ohm-cm, 0.01..1e10)"},
        // No infinity or NaN, in any spelling.
        {Conductivity(), "inf", "bad value 'inf' (S/cm, 1e-10..100)"},
        {Temperature(), "-infinity", "bad value '-infinity' (degrees C, -50..250)"},
        {Temperature(), "nan", "bad value 'nan' (degrees C, -50..250)"},
        {Temperature(), "NaN(1)", "bad value 'NaN(1)' (degrees C, -50..250)"},
        // Numbers past the ends of the range, and past the doubles'.
        {Resistivity(), "0.0099", "bad value '0.0099' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "1.0000001e10", "bad value '1.0000001e10' (ohm-cm, 0.01..1e10)"},
        {Resistivity(), "0", "bad value '0' (ohm-cm, 0.01..1e10)"},
        {Conductivity(), "9.9e-11", "bad value '9.9e-11' (S/cm, 1e-10..100)"},
        {Conductivity(), "100.01", "bad value '100.01' (S/cm, 1e-10..100)"},
        {Temperature(), "-50.001", "bad value '-50.001' (degrees C, -50..250)"},
        {Temperature(), "250.001", "bad value '250.001' (degrees C, -50..250)"},
        {Temperature(), "1e400", "bad value '1e400' (degrees C, -50..250)"},
        {Temperature(), "1e-400", "bad value '1e-400' (degrees C, -50..250)"},
        {Process_Ramp_Number(), "-1", "bad value '-1' (seconds, 0..691200)"},
        {Process_Ramp_Number(), "691200.5", "bad value '691200.5' (seconds, 0..691200)"},
        // A long text is read whole, and quoted in part.
        {Resistivity(), LONG_MILLION + "0",
         "bad value '0." + std::string(38, '0') + "...' (71 bytes) (ohm-cm, 0.01..1e10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " '" + c.text + "'");
        const Typed_Number n = Read_Process_Number(c.text, c.kind);
        EXPECT_FALSE(n.value.has_value()) << *n.value;
        EXPECT_EQ(n.refusal, c.refusal);
    }
}

// The script's words name the three quantities, whose rows the table gives in the order of
// Process_Quantity; the ramp's row names none.
TEST(ProcessNumber, TheScriptsWordsFindTheirQuantitiesOnly) {
    for (const Process_Quantity q : {Process_Quantity::Resistivity, Process_Quantity::Conductivity,
                                     Process_Quantity::Temperature}) {
        EXPECT_EQ(Find_Process_Quantity(Process_Quantity_Number(q).name), q);
    }
    EXPECT_EQ(Find_Process_Quantity(Process_Ramp_Number().name), std::nullopt);
    EXPECT_EQ(Find_Process_Quantity("Resistivity"), std::nullopt);
}

}  // namespace
}  // namespace m47
