// What the instrument's outputs are doing, drawn beside the panel: four relay lamps with
// their captions, and two boxes with the analog output currents.
#pragma once

#include "boundary/host.h"
#include "panel/layout.h"

namespace m47 {

// Draws the caption and lamp of every relay whose state (relayState[1..4], 1 = energised)
// differs from the one last drawn.
void Draw_Relay_Lamps(Host& window, Panel_State& panel, const int (&relayState)[5]);

// Draws one lamp at (x, y), lit or unlit, through the lamps' common mask.
void Draw_Relay_Lamp(Canvas& dc, const Panel_State& panel, int x, int y, bool lit);

// Draws both output boxes with their currents in mA.
void Draw_Output_Meters(Host& window, const Panel_State& panel, double current1, double current2);

// Where the drawing above goes, in client coordinates: the column of the four captions and
// lamps, and output box 1 or 2.
Rect Relay_Column_Rect(const Panel_State& panel);
// One relay's caption and lamp (1..4), across the column's width.
Rect Relay_Rect(const Panel_State& panel, int relay);
Rect Output_Box_Rect(const Panel_State& panel, int meter);

}  // namespace m47
