// The sensor and meter calibrations behind "Calibrate Sensor" and "Calibrate Meter ":
// channel (36, 49), item (37, 50), reference of point 1 (38, 51), the live reading (39),
// point taken (40), second point? (44), reference of point 2 (45). At the end
// Compute_Cal_Factors turns the points into a new multiplier (and with two points a new
// adder) of one measurement, and "Save Changes" keeps or undoes it.
#pragma once

#include "boundary/host.h"

namespace m47 {

struct Firmware;

void Screen_Cal_Sensor(Host& window, Firmware& fw, int key);        // 36
void Screen_Sensor_Cal_Item(Host& window, Firmware& fw, int key);   // 37
void Screen_Sensor_Cal_Ref1(Host& window, Firmware& fw, int key);   // 38
void Screen_Cal_Reading(Host& window, Firmware& fw, int key);       // 39
void Screen_Cal_Done(Host& window, Firmware& fw, int key);          // 40
void Screen_Cal_Point2(Host& window, Firmware& fw, int key);        // 44
void Screen_Cal_Ref2(Host& window, Firmware& fw, int key);          // 45
void Screen_Cal_Meter(Host& window, Firmware& fw, int key);         // 49
void Screen_Meter_Cal_Item(Host& window, Firmware& fw, int key);    // 50
void Screen_Meter_Cal_Ref1(Host& window, Firmware& fw, int key);    // 51

// The new constants of the measurement that CalItem calibrates, from one point
// (CalPoint2 clear: the multiplier times reading/reference, or its inverse for the
// temperatures) or from two (CalPoint2 set: the straight line through both points
// replaces multiplier and adder). A factor that comes out 0 or not a number changes
// nothing; nor do two points with equal readings or equal references.
void Compute_Cal_Factors(Firmware& fw);

}  // namespace m47
