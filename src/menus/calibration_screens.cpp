// The calibration walk: 36/49 channel -> 37/50 item -> 38/51 reference 1 -> 39 live reading
// -> 40 point taken -> 44 second point? ("No": compute from one point; "Yes": 45 reference 2
// -> 39 -> 40 -> 44, which computes from two points on entry) -> "Save Changes". The
// channel only labels the lines; the item decides which measurement's constants change.
#include "menus/calibration_screens.h"

#include <cmath>
#include <string>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "menus/screen_fields.h"
#include "sim/pages.h"

namespace m47 {

namespace {

constexpr char DEGREE_SIGN = '\xB0';

constexpr const char* CHANNEL_LETTERS[] = {"A", "B"};
constexpr int CHANNEL_COUNT = Count_Of(CHANNEL_LETTERS);

constexpr const char* SENSOR_ITEMS[] = {"Res", "oF ", "oC ", "Con"};
constexpr const char* METER_ITEMS[] = {"Res Hi", "Temp ", "Res Lo"};

// The temperature items, whose leading 'o' is shown as the degree sign.
bool Is_Temperature_Item(int item) { return item == 1 || item == 2; }

const char* Channel_Letter(Firmware& fw) { return CHANNEL_LETTERS[Code_Index(fw.calibration.CalChannel, CHANNEL_COUNT)]; }
const char* Sensor_Item_Name(int item) { return SENSOR_ITEMS[Code_Index(item, Count_Of(SENSOR_ITEMS))]; }
const char* Meter_Item_Name(int item) { return METER_ITEMS[Code_Index(item, Count_Of(METER_ITEMS))]; }

void Put_Degree_Sign(std::string& line, std::size_t index) {
    if (index < line.size()) line[index] = DEGREE_SIGN;
}

// The reference offered when an entry screen is entered, by item: the sensor's standards
// (ohm-cm, degrees, S/cm) for both points, the meter's resistors (ohms) for each point.
struct Offered_References {
    double sensor;
    double meterPoint1;
    double meterPoint2;
};
constexpr Offered_References OFFERED[] = {
    {18180000.0, 100000.0, 4000000.0},  // Res / Res Hi
    {75.0, 1000.0, 1400.0},             // oF / Temp
    {25.0, 2.0e4, 1000.0},              // oC / Res Lo
    {5.5e-5, 0.0, 0.0},                 // Con
};

double Offered_Reference(int item, bool meter, bool secondPoint) {
    if (item < 0 || item >= Count_Of(OFFERED)) return 0.0;
    const Offered_References& r = OFFERED[item];
    if (!meter) return r.sensor;
    return secondPoint ? r.meterPoint2 : r.meterPoint1;
}

// The measurement an item calibrates and the kind of value it is: resistivity (0) and
// conductivity (1) take the factor reading/reference, the temperatures (2 Celsius,
// 3 Fahrenheit) its inverse. An unknown item calibrates measurement 1 as resistivity.
struct Cal_Target {
    int measurement;
    int kind;
};
constexpr Cal_Target TARGETS[] = {{1, 0}, {4, 3}, {2, 2}, {1, 1}};

// Zero, or a result that is not a number, which the computation treats alike.
bool Counts_As_Zero(double x) { return x == 0.0 || std::isnan(x); }

// ---- screens 36 and 49: the channel ----------------------------------------------------------

struct Channel_Screen {
    int meterMode;
    const char* lines[CHANNEL_COUNT];
    int next;
};

constexpr Channel_Screen SENSOR_CHANNEL{0, {"Cal Sensor Ch A ", "Cal Sensor Ch B "}, SCREEN_SENSOR_CAL_ITEM};
constexpr Channel_Screen METER_CHANNEL{1, {"Cal Meter  Ch A ", "Cal Meter  Ch B "}, SCREEN_METER_CAL_ITEM};

void Run_Channel_Screen(Host& window, Firmware& fw, int key, const Channel_Screen& screen) {
    Calibration_State& c = fw.calibration;
    if (Leave_Screen(window, fw, key, Screen_Exits{screen.next, SCREEN_EXIT_MENUS})) return;
    if (key == KEY_ENTER) {
        c.CalChannel = 0;
        c.CalMeterMode = screen.meterMode;
        c.CalMeterPoint2 = 0;
    }
    Step_Choice(c.CalChannel, key, -1, CHANNEL_COUNT);
    Show_Screen_Line(window, fw, key, screen.lines[c.CalChannel], Field_Cursor{15, 1});
}

// ---- screens 37 and 50: the item -----------------------------------------------------------

void Run_Item_Screen(Host& window, Firmware& fw, int key, bool meter) {
    Calibration_State& c = fw.calibration;
    const int next = meter ? SCREEN_METER_CAL_REF1 : SCREEN_SENSOR_CAL_REF1;
    if (Leave_Screen(window, fw, key, Screen_Exits{next, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_UP) ++c.CalItem;
    else if (key == KEY_DOWN) --c.CalItem;
    // The item is kept from the last calibration; on entry too it is wrapped into this
    // screen's items, so the sensor's "Con" left over becomes the meter's first item.
    Wrap_Into(c.CalItem, 0, (meter ? Count_Of(METER_ITEMS) : Count_Of(SENSOR_ITEMS)) - 1);
    if (meter) {
        const std::string line = Format_Line("Cal %s #1: %s", Channel_Letter(fw), Meter_Item_Name(c.CalItem));
        Show_Screen_Line(window, fw, key, line, Field_Cursor{11, 6});
    } else {
        std::string line = Format_Line("Cal Ch %s #1: %s", Channel_Letter(fw), Sensor_Item_Name(c.CalItem));
        if (Is_Temperature_Item(c.CalItem)) Put_Degree_Sign(line, 13);
        Show_Screen_Line(window, fw, key, line, Field_Cursor{14, 3});
    }
}

// ---- screens 38, 51 and 45: a reference ------------------------------------------------------

constexpr int REFERENCE_WIDTH = 5;  // Format_Scaled width: six characters
constexpr int REFERENCE_COLUMN = 10;  // the first character of the number
constexpr int PREFIX_COLUMN = 16;
constexpr Number_Row REFERENCE_ROW{0, 2, REFERENCE_WIDTH};  // 0 the digits, 1 the prefix letter

void Run_Reference_Screen(Host& window, Firmware& fw, int key, bool meter, bool secondPoint) {
    Calibration_State& c = fw.calibration;
    Number_Entry& entry = secondPoint ? c.Ref2Entry : c.Ref1Entry;
    double& reference = secondPoint ? c.CalRef2 : c.CalRef1;
    int& field = fw.menus.EditField;
    if (Is_Leaving_Key(key)) {
        reference = Scaled_Value(entry);
        Leave_Screen(window, fw, key, Screen_Exits{SCREEN_CAL_READING, SCREEN_SAVE_CHANGES});
        return;
    }
    if (key == KEY_ENTER) {
        Load_Scaled(entry, Offered_Reference(c.CalItem, meter, secondPoint), REFERENCE_WIDTH);
        field = 0;
        entry.position = 0;
        c.CalPoint2 = secondPoint ? 1 : 0;
        if (secondPoint && meter) c.CalMeterPoint2 = 1;
    } else if (!Number_Row_Key(entry, field, key, REFERENCE_ROW)) {
        // UP or DOWN on the prefix letter.
        if (key == KEY_UP) Prefix_Up(entry.prefix);
        else Prefix_Down(entry.prefix);
    }
    Wrap_Into(field, 0, 1);
    std::string line;
    if (meter) {
        line = Format_Line("%s %6s=%s%c", Channel_Letter(fw), Meter_Item_Name(c.CalItem), entry.text.data(), entry.prefix);
    } else {
        line = Format_Line("%s %s   =%s%c", Channel_Letter(fw), Sensor_Item_Name(c.CalItem), entry.text.data(),
                           entry.prefix);
        if (Is_Temperature_Item(c.CalItem)) Put_Degree_Sign(line, 2);
    }
    const Field_Cursor cursor =
        (field == 0) ? Field_Cursor{REFERENCE_COLUMN + entry.position, 1} : Field_Cursor{PREFIX_COLUMN, 1};
    Show_Screen_Line(window, fw, key, line, cursor);
}

}  // namespace

void Screen_Cal_Sensor(Host& window, Firmware& fw, int key) { Run_Channel_Screen(window, fw, key, SENSOR_CHANNEL); }

void Screen_Cal_Meter(Host& window, Firmware& fw, int key) { Run_Channel_Screen(window, fw, key, METER_CHANNEL); }

void Screen_Sensor_Cal_Item(Host& window, Firmware& fw, int key) { Run_Item_Screen(window, fw, key, false); }

void Screen_Meter_Cal_Item(Host& window, Firmware& fw, int key) { Run_Item_Screen(window, fw, key, true); }

void Screen_Sensor_Cal_Ref1(Host& window, Firmware& fw, int key) { Run_Reference_Screen(window, fw, key, false, false); }

void Screen_Meter_Cal_Ref1(Host& window, Firmware& fw, int key) { Run_Reference_Screen(window, fw, key, true, false); }

void Screen_Cal_Ref2(Host& window, Firmware& fw, int key) { Run_Reference_Screen(window, fw, key, fw.calibration.CalMeterMode == 1, true); }

void Screen_Cal_Reading(Host& window, Firmware& fw, int key) {
    Sim_State& s = fw.sim;
    int& choice = fw.menus.MenuChoice;
    if (Is_Leaving_Key(key)) {
        // OK takes the reading whichever prompt is shown.
        s.CalLiveReading = 0;
        Leave_Screen(window, fw, key, Screen_Exits{SCREEN_CAL_DONE, SCREEN_SAVE_CHANGES});
        return;
    }
    if (key == KEY_ENTER) choice = 0;
    else choice = (choice == 0) ? 1 : 0;
    // The cycle writes the live reading over the blanks from column 4 on, every tick.
    Set_Screen_Line(fw.sim, Format_Line("%s=          %s", Channel_Letter(fw), choice == 0 ? "OK?" : "No?"));
    s.CycleCountdown = -1;
    s.CalLiveReading = 1;
    Show_Screen_Line(window, fw, key, Screen_Line_Text(fw.sim), Field_Cursor{13, 3});
}

void Screen_Cal_Done(Host& window, Firmware& fw, int key) {
    Calibration_State& c = fw.calibration;
    fw.sim.CalLiveReading = 0;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_CAL_POINT2, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) {
        // The reading the cycle computed last is the point's reading.
        if (c.CalPoint2 != 0) c.CalMeas2 = fw.sim.CalReading;
        else c.CalMeas1 = fw.sim.CalReading;
        fw.menus.MenuChoice = 0;
    }
    Show_Screen_Line(window, fw, key, "Done, press OK", Field_Cursor{13, 2});
}

void Screen_Cal_Point2(Host& window, Firmware& fw, int key) {
    Calibration_State& c = fw.calibration;
    switch (Classify_Key(key)) {
        case Key_Class::Enter:
            if (c.CalPoint2 != 0) {
                // The second point has just been taken: the question is not asked again.
                Compute_Cal_Factors(fw);
                Dispatch_Screen(window, fw, SCREEN_SAVE_CHANGES, KEY_ENTER);
                return;
            }
            c.CalDoPoint2 = 0;
            break;
        case Key_Class::Ok:
            if (c.CalDoPoint2 == 1 || c.CalPoint2 != 0) {
                Compute_Cal_Factors(fw);
                Dispatch_Screen(window, fw, SCREEN_SAVE_CHANGES, KEY_ENTER);
            } else {
                Dispatch_Screen(window, fw, SCREEN_CAL_REF2, KEY_ENTER);
            }
            return;
        case Key_Class::Other: Dispatch_Screen(window, fw, SCREEN_EXIT_MENUS, KEY_ENTER); return;
        case Key_Class::Arrow: break;
    }
    Step_Choice(c.CalDoPoint2, key, +1, 2);
    Show_Screen_Line(window, fw, key, c.CalDoPoint2 == 0 ? "Do point #2? Yes" : "Do point #2? No ", Field_Cursor{14, 3});
}

void Compute_Cal_Factors(Firmware& fw) {
    const Calibration_State& c = fw.calibration;
    double (&sensorCal)[9] = fw.setup.UnitSetup.sensorCal;
    const Cal_Target target = TARGETS[Code_Index(c.CalItem, Count_Of(TARGETS))];
    const bool readingOverReference = target.kind == 0 || target.kind == 1;
    const int m = target.measurement;

    if (c.CalPoint2 == 0) {
        double f = readingOverReference ? c.CalMeas1 / c.CalRef1 : c.CalRef1 / c.CalMeas1;
        if (Counts_As_Zero(f)) f = 1.0;  // an infinite factor is stored as it is
        sensorCal[m] *= f;
        return;
    }

    const double readingSpan = c.CalMeas2 - c.CalMeas1;
    const double referenceSpan = c.CalRef2 - c.CalRef1;
    if (Counts_As_Zero(readingSpan) || Counts_As_Zero(referenceSpan)) return;
    double h = referenceSpan / readingSpan;
    if (h == 0.0) h = 1.0;
    const double adder = c.CalRef1 - c.CalMeas1 * h;
    if (readingOverReference) h = 1.0 / h;
    sensorCal[m] = h;
    sensorCal[m + 4] = adder;
}

}  // namespace m47
