#include "sim/pages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "panel/display.h"
#include "setup/units.h"
#include "sim/format.h"

namespace m47 {

namespace {

// A field of the page that blinks while its measurement is in alarm: indices start to
// start + span, both included.
struct Blink_Field {
    int start;
    int span;
};

// A page: lead text, the first reading, the text between, and (on two-per-line pages) the
// second reading.
struct Page_Layout {
    const char* lead;
    int first;
    const char* middle;
    int second;  // 0 on one-per-line pages
    int width;
    int minDecimals;
    Blink_Field firstField;
    Blink_Field secondField;
};

constexpr Page_Layout TWO_PER_LINE[4] = {
    {"A", 1, "  B", 3, 4, 1, {1, 3}, {9, 4}},
    {"a", 2, "  b", 4, 4, 1, {1, 4}, {9, 4}},
    {"A", 1, " ", 2, 5, 2, {1, 4}, {9, 4}},
    {"B", 3, " ", 4, 5, 2, {1, 4}, {9, 4}},
};

constexpr Page_Layout ONE_PER_LINE[4] = {
    {"  A ", 1, "", 0, 5, 2, {4, 4}, {0, 0}},
    {"  B ", 3, "", 0, 5, 2, {4, 4}, {0, 0}},
    {"  a ", 2, "", 0, 5, 2, {4, 4}, {0, 0}},
    {"  b ", 4, "", 0, 5, 2, {4, 4}, {0, 0}},
};

constexpr std::size_t CAL_READING_INDEX = 3;
constexpr std::size_t CAL_READING_MAX = 9;

int Page_In_Range(std::int32_t page) {
    if (page > 3) return 0;
    if (page < 0) return 3;
    return page;
}

// The unit of the calibration reading: ohms for the meter, else by the sensor item.
int Cal_Reading_Unit(const Calibration_Target& cal) {
    if (cal.CalMeterMode == 1) return UNIT_OHM_CM;
    switch (cal.CalItem) {
        case 1: return UNIT_DEGF;
        case 2: return UNIT_DEGC;
        case 3: return UNIT_S_CM;
        default: return UNIT_OHM_CM;
    }
}

}  // namespace

std::string_view Screen_Line_Text(const Sim_State& sim) {
    const auto& line = sim.ScreenLine;
    return std::string_view(line.data(), strnlen(line.data(), line.size()));
}

void Set_Screen_Line(Sim_State& sim, std::string_view text) {
    auto& line = sim.ScreenLine;
    const std::size_t n = std::min(text.size(), line.size() - 1);
    std::copy_n(text.begin(), n, line.begin());
    line[n] = 0;
}

void Show_Measurement_Page(Host& window, UnitSetupRecord& u, Sim_State& sim, Display_State& d,
                           const Panel_State& panel) {

    d.PageBlinkStart1 = d.PageBlinkSpan1 = 0;
    d.PageBlinkStart2 = d.PageBlinkSpan2 = 0;
    const int page = Page_In_Range(u.displayPage);
    u.displayPage = page;

    const bool twoPerLine = u.twoPerLine != 0;
    const Page_Layout& L = twoPerLine ? TWO_PER_LINE[page] : ONE_PER_LINE[page];
    const Unit_Style style = twoPerLine ? Unit_Style::Short : Unit_Style::Long;
    // One per line puts a space between the number and its long unit name.
    const char* const unitGap = twoPerLine ? "" : " ";

    const Reading_Text first = Format_Measurement(u, sim, L.first, L.width, L.minDecimals, style);
    std::string text = L.lead + first.number + unitGap + first.unit;
    if (sim.MeasAlarm[L.first] != 0) {
        d.PageBlinkStart1 = L.firstField.start;
        d.PageBlinkSpan1 = L.firstField.span;
    }
    if (L.second != 0) {
        const Reading_Text second = Format_Measurement(u, sim, L.second, L.width, L.minDecimals, style);
        text += L.middle + second.number + second.unit;
        if (sim.MeasAlarm[L.second] != 0) {
            d.PageBlinkStart2 = L.secondField.start;
            d.PageBlinkSpan2 = L.secondField.span;
        }
    }
    Set_Screen_Line(sim, text);

    const int wasShown = d.TextShown;
    const int countdown = d.BlinkCountdown;
    Show_Display_Text(window, d, panel, Screen_Line_Text(sim), 0, 0, true);
    if (wasShown == 0) {
        // Blank the new text's fields at once and end the blank phase on its old schedule.
        // The page is shown only outside the menus, where its fields blink.
        d.TextShown = 1;
        Toggle_Display_Blink(window, d, panel, true);
        d.BlinkCountdown = countdown;
    }
}

void Show_Cal_Reading(Host& window, Sim_State& sim, const Calibration_Target& target, Display_State& d,
                      const Panel_State& panel) {
    const Reading_Text r =
        Format_Value(sim.CalReading, PREFIX_SETTING_AUTO, Cal_Reading_Unit(target), 5, 2, Unit_Style::Short);
    const std::string reading = r.number + r.unit;

    // Over the blanks the calibration screen left between the channel and its prompt.
    auto& line = sim.ScreenLine;
    const std::size_t n = std::min({reading.size(), CAL_READING_MAX, line.size() - 1 - CAL_READING_INDEX});
    std::copy_n(reading.begin(), n, line.begin() + CAL_READING_INDEX);

    sim.CycleCountdown = 1;
    Show_Display_Text(window, d, panel, Screen_Line_Text(sim), d.CursorColumn, d.BlinkLength, true);
}

void Show_Verify_Readings(Host& window, const UnitSetupRecord& u, Sim_State& sim, const Calibration_Target& target,
                          Display_State& d, const Panel_State& panel, int u1, int u2) {
    const bool channelB = target.VerifyChannel == 1;
    const int channelOffset = channelB ? 2 : 0;
    const auto measurement_for = [&](int unit) {
        return ((unit == UNIT_DEGC || unit == UNIT_DEGF) ? 2 : 1) + channelOffset;
    };

    const int m1 = measurement_for(u1);
    const int setting1 = sim.VerifyActive != 0 ? PREFIX_SETTING_AUTO : u.measPrefix[m1];
    const Reading_Text first = Format_Value(sim.VerifyReading1, setting1, u1, 5, 2, Unit_Style::Short);

    const int m2 = measurement_for(u2);
    const Reading_Text second = Format_Value(sim.VerifyReading2, u.measPrefix[m2], u2, 5, 2, Unit_Style::Short);

    Set_Screen_Line(sim, (channelB ? "B" : "A") + first.number + first.unit + " " + second.number + second.unit);
    sim.CycleCountdown = 1;
    Show_Display_Text(window, d, panel, Screen_Line_Text(sim), 0, 0, true);
}

}  // namespace m47
