// The analog output chain and the serial output screen. The analog chain always runs
// 30 -> 31 -> 32 -> 300 -> "Save Changes"; the two limit screens store their edit text
// whenever they are left, by whatever key.
#include "menus/output_screens.h"

#include <string>

#include "menus/firmware.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "setup/code_names.h"

namespace m47 {

namespace {

constexpr int FIRST_OUTPUT = 1;
constexpr int LAST_OUTPUT = 2;

constexpr int INTERVAL_DIGITS = 3;

// ---- screens 31 and 32 ---------------------------------------------------------------------

constexpr int LIMIT_WIDTH = 4;                      // Format_Scaled width: five characters
// LIMIT_WIDTH is also the last cursor position: five characters at positions 0..4.
constexpr Number_Row LIMIT_ROW{1, 3, LIMIT_WIDTH};  // 0 output, 1 number, 2 prefix

struct Aout_Limit_Screen {
    // Three elements let output numbers 1 and 2 index directly; these screens do not use element
    // 0.
    double (UnitSetupRecord::*values)[3];         // indexed by output
    Number_Entry Output_Screens_State::*entry;  // the screen's own edit text
    const char* format;                         // output, text, prefix letter
    int next;                                   // the screen after any key that leaves
};

constexpr Aout_Limit_Screen MIN_SCREEN{&UnitSetupRecord::aoutMin, &Output_Screens_State::MinValue, "Aout%d Min=%s%c",
                                       SCREEN_AOUT_MAX};
constexpr Aout_Limit_Screen MAX_SCREEN{&UnitSetupRecord::aoutMax, &Output_Screens_State::MaxValue, "Aout%d Max=%s%c",
                                       SCREEN_AOUT_ON_ERROR};

void Load_Limit(Firmware& fw, const Aout_Limit_Screen& screen) {
    Load_Scaled(fw.outputScreens.*screen.entry, (fw.setup.UnitSetup.*screen.values)[fw.outputScreens.AoutChannel], LIMIT_WIDTH);
}

// Writes to the output that AoutChannel names at this moment, so it has to run before the number
// changes.
void Store_Limit(Firmware& fw, const Aout_Limit_Screen& screen) {
    (fw.setup.UnitSetup.*screen.values)[fw.outputScreens.AoutChannel] = Scaled_Value(fw.outputScreens.*screen.entry);
}

// Runs both limit screens. The number is edited as text in the entry and reaches the record only
// through Store_Limit, either when the screen is left or when another output is chosen.
// AoutChannel is not reset on entry, so the output picked on the previous screen carries over.
void Run_Aout_Limit_Screen(Host& window, Firmware& fw, int key, const Aout_Limit_Screen& screen) {
    Output_Screens_State& s = fw.outputScreens;
    Number_Entry& entry = s.*screen.entry;
    int& field = fw.menus.EditField;
    // Screen 30 leaves the output in range; a stray number is brought back before it indexes.
    Wrap_Into(s.AoutChannel, FIRST_OUTPUT, LAST_OUTPUT);
    if (Is_Leaving_Key(key)) {
        Store_Limit(fw, screen);
        // The store comes first because this call already enters the next screen. Both exits are
        // the same, so a function key continues the chain just as OK does.
        Leave_Screen(window, fw, key, Screen_Exits{screen.next, screen.next});
        return;
    }
    if (key == KEY_ENTER) {
        field = 0;
        entry.position = 0;
        Load_Limit(fw, screen);
    } else if (!Number_Row_Key(entry, field, key, LIMIT_ROW)) {
        // Only UP and DOWN on the output or the prefix get this far; Number_Row_Key has taken
        // every other arrow.
        const int step = (key == KEY_UP) ? +1 : -1;
        if (field == 0) {
            // The edited value belongs to the output it was loaded from.
            Store_Limit(fw, screen);
            s.AoutChannel += step;
            // UP on output 2 gives 3, which wraps to 1; DOWN on output 1 gives 0, which wraps to
            // 2. Wrapping before the load keeps the index valid.
            Wrap_Into(s.AoutChannel, FIRST_OUTPUT, LAST_OUTPUT);
            Load_Limit(fw, screen);
        } else if (field == 2) {
            if (step > 0) Prefix_Up(entry.prefix);
            else Prefix_Down(entry.prefix);
        }
    }
    const std::string line = Format_Line(screen.format, s.AoutChannel, entry.text.data(), entry.prefix);
    Field_Cursor cursor{5, 1};
    // "Aout1 Min=" fills columns 1..10, so the five characters stand at 11..15 and the prefix
    // letter at 16, the last column shown.
    if (field == 1) cursor = Field_Cursor{11 + entry.position, 1};
    else if (field == 2) cursor = Field_Cursor{16, 1};
    Show_Screen_Line(window, fw, key, line, cursor);
}

}  // namespace

// Edits the signal code directly in the live record, with no text in between. OK goes on to the
// minimum screen, while a function key skips the rest of the chain and goes straight to Save
// Changes, where "No" brings back the backup.
void Screen_Aout_Signal(Host& window, Firmware& fw, int key) {
    Output_Screens_State& s = fw.outputScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_AOUT_MIN, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) {
        field = 0;
        s.AoutChannel = 1;
    }
    // The pair holds a reference to AoutChannel, so after Index_Value_Key has stepped the output,
    // Current_Value reads the code of the new one.
    const Index_Value_Fields signal{s.AoutChannel, FIRST_OUTPUT, LAST_OUTPUT, fw.setup.UnitSetup.aoutSignal, Value_Step::Count, 0,
                                    Count_Of(SIGNAL_LETTERS) - 1};
    Index_Value_Key(signal, field, key);
    const std::string line = Format_Line("Aout%d signal= %s ", s.AoutChannel,
                                         SIGNAL_LETTERS[Code_Index(Current_Value(signal), Count_Of(SIGNAL_LETTERS))]);
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{5, 1} : Field_Cursor{15, 1});
}

void Screen_Aout_Min(Host& window, Firmware& fw, int key) { Run_Aout_Limit_Screen(window, fw, key, MIN_SCREEN); }

void Screen_Aout_Max(Host& window, Firmware& fw, int key) { Run_Aout_Limit_Screen(window, fw, key, MAX_SCREEN); }

// Keeps its own output number, so choosing an output here leaves AoutChannel alone. The level is a
// flag that UP and DOWN both toggle.
void Screen_Aout_On_Error(Host& window, Firmware& fw, int key) {
    Output_Screens_State& s = fw.outputScreens;
    int& field = fw.menus.EditField;
    if (Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES})) return;
    if (key == KEY_ENTER) {
        field = 0;
        s.ErrorOutput = 1;
    }
    const Index_Value_Fields level{s.ErrorOutput, FIRST_OUTPUT, LAST_OUTPUT, fw.setup.UnitSetup.aoutErrorMax, Value_Step::Toggle};
    Index_Value_Key(level, field, key);
    const std::string line = Format_Line("%d:If err set %s", s.ErrorOutput, Flag_Name(ERROR_LEVEL_NAMES, Current_Value(level)));
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{1, 1} : Field_Cursor{14, 3});
}

// The two fields are stored at different times: the Off/On flag changes in the record at once, the
// interval only when the screen is left.
void Screen_Serial_Output(Host& window, Firmware& fw, int key) {
    Output_Screens_State& s = fw.outputScreens;
    UnitSetupRecord& u = fw.setup.UnitSetup;
    int& field = fw.menus.EditField;
    if (Is_Leaving_Key(key)) {
        u.serialInterval = Digits_Value(s.Interval);
        Leave_Screen(window, fw, key, Screen_Exits{SCREEN_SAVE_CHANGES, SCREEN_SAVE_CHANGES});
        return;
    }
    if (key == KEY_ENTER) {
        field = 0;
        s.Interval.position = 0;
        // Zero padding keeps the field at three characters: an interval of 5 is edited as "005".
        Load_Digits(s.Interval, u.serialInterval, INTERVAL_DIGITS);
    } else if (!Digits_Row_Key(s.Interval, field, key, INTERVAL_DIGITS)) {
        Toggle_Flag(u.serialOutput);  // UP or DOWN on the Off/On field
    }
    Wrap_Into(field, 0, 1);
    // Padding the flag name to three characters holds the digits at columns 13..15 for a
    // two-letter name as well, which the cursor column below relies on.
    const std::string line = Format_Line("Output %-3s >%ss", Flag_Name(OFF_ON, u.serialOutput), s.Interval.text.data());
    Show_Screen_Line(window, fw, key, line, field == 0 ? Field_Cursor{8, 3} : Field_Cursor{13 + s.Interval.position, 1});
}

}  // namespace m47
