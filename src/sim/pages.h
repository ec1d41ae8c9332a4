// The lines the cycle puts on the display: the four measurement pages, the live reading of
// the calibration screen and the verify line. They are composed in ScreenLine.
#pragma once

#include <string_view>

#include "boundary/host.h"
#include "panel/display.h"
#include "panel/layout.h"
#include "setup/unit_setup.h"
#include "sim/sim_state.h"

namespace m47 {

// ScreenLine as text, up to its terminator.
std::string_view Screen_Line_Text(const Sim_State& sim);
// Makes ScreenLine the text (cut to the buffer, always terminated).
void Set_Screen_Line(Sim_State& sim, std::string_view text);

// Each of these composes its line in ScreenLine and shows it on the display.

// Composes the current page (brought into 0..3 and stored back), marks the alarm fields
// that blink and shows it; a blank phase that is showing goes on with the new text.
void Show_Measurement_Page(Host& window, UnitSetupRecord& u, Sim_State& sim, Display_State& display,
                           const Panel_State& panel);

// Writes CalReading into the calibration screen's line from index 3 on, keeping its prompt,
// cursor and blink field; the reading refreshes at every tick.
void Show_Cal_Reading(Host& window, Sim_State& sim, const Calibration_Target& target, Display_State& display,
                      const Panel_State& panel);

// Composes and shows the verify line from VerifyReading1 and VerifyReading2, labelled
// with the units u1 and u2; the readings refresh at every tick.
void Show_Verify_Readings(Host& window, const UnitSetupRecord& u, Sim_State& sim, const Calibration_Target& target,
                          Display_State& display, const Panel_State& panel, int u1, int u2);

}  // namespace m47
