// The two display settings of the display menu: automatic page scrolling (34) and one or
// two measurements per line (35). Both toggle a flag of the record with any arrow.
#pragma once

#include "boundary/host.h"

namespace m47 {

struct Firmware;

void Screen_Auto_Scroll(Host& window, Firmware& fw, int key);     // 34
void Screen_Display_Format(Host& window, Firmware& fw, int key);  // 35

}  // namespace m47
